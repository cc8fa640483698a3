/*
 * Answers whether widgets may react and graphics may be hit by walking up the parents; both
 * queries share one walk and differ only in the member pointer they pass.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/engine/GameObject.h"

bool CanvasGroup::AllGroups(const GameObject* object, bool CanvasGroup::*flag) {
    for (const GameObject* o = object; o; o = o->parent()) {
        bool stop = false;
        for (const auto& c : o->components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->enabled()) {
                continue;
            }
            if (!(group->*flag)) {
                return false;
            }
            // Only noted here, so a second group on the same object is still checked.
            stop = stop || group->ignoreParents;
        }
        if (stop) {
            return true;
        }
    }
    return true;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    return AllGroups(object, &CanvasGroup::interactable);
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    return AllGroups(object, &CanvasGroup::blocksRaycasts);
}
