/*
 * Ties the names used by the battle screen's templates to the code that gives them behaviour.
 * Component kinds are builder functions that add one component to a template's object and return
 * it, filled from the template's settings where it has any; controllers are registered by type, or
 * by name with a function that works on the root. Both registries are shared instances, so the
 * registrations are visible to the whole program.
 */
#include "battle_ui/BattleUIKinds.h"

#include <string>
#include <utility>
#include <vector>

#include "battle_ui/EffectData.h"
#include "battle_ui/IconBuff.h"
#include "battle_ui/OnClickButtonBattleCard.h"
#include "battle_ui/UIBattleLoading.h"
#include "battle_ui/UIResult.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/TemplateSettings.h"

namespace {

// The component's own defaults are passed as fallbacks, so a template needs to name only the
// settings it changes.
Component* BuildEffectData(GameObject& object, TemplateSettings& s) {
    auto* c = object.AddComponent<EffectData>();
    const std::vector<std::pair<std::string, CARD_TIMING>> timings = {
        {"USE", CARD_TIMING::USE}, {"APPLY", CARD_TIMING::APPLY}, {"BUFF", CARD_TIMING::BUFF}};
    c->DestroyTime = s.Float("DestroyTime", c->DestroyTime);
    c->EffectTimeing = s.Enum("EffectTimeing", timings, c->EffectTimeing);
    c->Sound = s.String("Sound", c->Sound);
    c->SoundDelay = s.Float("SoundDelay", c->SoundDelay);
    return c;
}

Component* BuildOnClickButtonBattleCard(GameObject& object, TemplateSettings&) {
    return object.AddComponent<OnClickButtonBattleCard>();
}

}  // namespace

void RegisterBattleUIKinds() {
    ComponentRegistry& kinds = ComponentRegistry::Instance();
    kinds.Register("EffectData", BuildEffectData);
    kinds.Register("OnClickButtonBattleCard", BuildOnClickButtonBattleCard);

    ControllerRegistry& controllers = ControllerRegistry::Instance();
    controllers.Register<UIBattleLoading>();
    controllers.Register<IconBuff>();
    // One controller serves both result screens.
    for (const char* name : {"UIResult_Win", "UIResult_Lose"}) {
        controllers.Register(name, [](GameObject& root) {
            // A root that already carries a UIResult keeps it, so no second one is added.
            if (root.GetComponent<UIResult>() == nullptr) {
                root.AddComponent<UIResult>();
            }
        });
    }
}
