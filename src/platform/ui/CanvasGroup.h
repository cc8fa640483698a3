#pragma once

#include "platform/engine/Component.h"
#include "platform/render/AlphaGroup.h"

class GameObject;

// Fades, disables or makes transparent to the pointer a whole subtree at once.
class CanvasGroup : public Component, public AlphaGroup {
public:
    float alpha = 1;
    // When false, no button, toggle, slider or input field under it reacts.
    bool interactable = true;
    // When false, the pointer passes through every graphic under it.
    bool blocksRaycasts = true;
    bool ignoreParents = false;

    float groupAlpha() const override { return isActiveAndEnabled() ? alpha : 1; }
    bool ignoreParentGroups() const override { return ignoreParents; }

    // Whether the groups on `object` and above let its widgets react.
    static bool AllowsInteraction(const GameObject* object);
    // Whether the groups on `object` and above let the pointer hit its graphics.
    static bool AllowsRaycasts(const GameObject* object);

private:
    // Walks the groups from `object` upwards until a group ignores its parents; false as soon
    // as one group's `flag` is false.
    static bool AllGroups(const GameObject* object, bool CanvasGroup::*flag);
};
