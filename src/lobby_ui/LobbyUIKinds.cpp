/*
 * Connects the names used in UI templates to the C++ classes behind them. Component kinds go into
 * ComponentRegistry as a name with a builder function; the builder adds the component to the
 * object it is given and copies over the settings that kind supports. Controllers go into
 * ControllerRegistry by type alone. A single call to RegisterLobbyUIKinds fills both registries,
 * the battle's component kinds included, so it has to run before a template that relies on these
 * names is built.
 */
#include "lobby_ui/LobbyUIKinds.h"

#include <utility>
#include <vector>

#include "account/UITitle.h"
#include "battle_ui/BattleUIKinds.h"
#include "battle_ui/UIBattle.h"
#include "frame/UITutorial.h"
#include "lobby_ui/CardGrade.h"
#include "lobby_ui/CardSkillInfo.h"
#include "lobby_ui/OnClickButton.h"
#include "lobby_ui/OnPopupEnable.h"
#include "lobby_ui/RewardBox.h"
#include "lobby_ui/RewardBoxItem.h"
#include "lobby_ui/Rotate.h"
#include "lobby_ui/RotationObject.h"
#include "lobby_ui/ScrollEvent.h"
#include "lobby_ui/Slot_Card.h"
#include "lobby_ui/Slot_CardNoHave.h"
#include "lobby_ui/Slot_Card_Drag.h"
#include "lobby_ui/Slot_Char.h"
#include "lobby_ui/Slot_Goods.h"
#include "lobby_ui/Slot_Goods_Set.h"
#include "lobby_ui/Slot_Setting.h"
#include "lobby_ui/UIAutoScale.h"
#include "lobby_ui/UIBlockNetwork.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UILobbyBattle.h"
#include "lobby_ui/UILobbyCard.h"
#include "lobby_ui/UILobbyCardBackgroundEvent.h"
#include "lobby_ui/UILobbyChar.h"
#include "lobby_ui/UILobbyShop.h"
#include "lobby_ui/UIMessage.h"
#include "lobby_ui/UIMessageSystem.h"
#include "lobby_ui/UIPopupBuyComplete.h"
#include "lobby_ui/UIPopupBuyShopItem.h"
#include "lobby_ui/UIPopupCardInfo.h"
#include "lobby_ui/UIPopupCharInfo.h"
#include "lobby_ui/UIPopupConfirm.h"
#include "lobby_ui/UIPopupFriendBattle.h"
#include "lobby_ui/UIPopupLanguage.h"
#include "lobby_ui/UIPopupLevelUP.h"
#include "lobby_ui/UIPopupNickName.h"
#include "lobby_ui/UIPopupOption.h"
#include "lobby_ui/UIPopupProbability.h"
#include "lobby_ui/UIPopupRewardBox.h"
#include "lobby_ui/UIPopupTerms.h"
#include "lobby_ui/UIPopupUserInfo.h"
#include "lobby_ui/UIRewardedAD.h"
#include "lobby_ui/UIScreenFade.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/TemplateSettings.h"

namespace {

// The builder for kinds without settings. The settings parameter is unnamed because nothing is
// read from it, but it has to stay: it gives this function the same signature as the builders
// below, so both sorts can be passed to Register.
template <class T>
Component* AddPlain(GameObject& object, TemplateSettings&) {
    return object.AddComponent<T>();
}

Component* BuildOnClickButton(GameObject& object, TemplateSettings& s) {
    auto* c = object.AddComponent<OnClickButton>();
    // The member's own default is passed as the fallback, so the default lives in the class alone:
    // with no MinScale in the template the button keeps 0.94. OnClickButton reads both scales at
    // the press or click, not in Awake, so setting them after AddComponent is early enough.
    c->MinScale = s.Float("MinScale", c->MinScale);
    c->MaxScale = s.Float("MaxScale", c->MaxScale);
    return c;
}

Component* BuildScrollEvent(GameObject& object, TemplateSettings& s) {
    auto* c = object.AddComponent<ScrollEvent>();
    // An object reference has no default to fall back on, unlike the number settings.
    c->ScrollObject = s.Object("ScrollObject");
    return c;
}

Component* BuildUIAutoScale(GameObject& object, TemplateSettings& s) {
    auto* c = object.AddComponent<UIAutoScale>();
    // The fallback is again the value the new component already holds.
    c->m_fScale = s.Float("m_fScale", c->m_fScale);
    return c;
}

Component* BuildRotationObject(GameObject& object, TemplateSettings& s) {
    auto* c = object.AddComponent<RotationObject>();
    // The spellings a template may use for the axis: "Y" selects ROTATION_OBJECT_TYPE::Y. A new
    // axis needs an entry here as well as in the enum.
    const std::vector<std::pair<std::string, ROTATION_OBJECT_TYPE>> axes = {
        {"X", ROTATION_OBJECT_TYPE::X}, {"Y", ROTATION_OBJECT_TYPE::Y}, {"Z", ROTATION_OBJECT_TYPE::Z}};
    c->Axis = s.Enum("Axis", axes, c->Axis);
    c->Speed = s.Float("Speed", c->Speed);
    return c;
}

}  // namespace

void RegisterLobbyUIKinds() {
    ComponentRegistry& kinds = ComponentRegistry::Instance();
    // The string is the key a template refers to, so renaming a class leaves it alone, while
    // changing the string means changing the templates too.
    kinds.Register("OnClickButton", BuildOnClickButton);
    kinds.Register("OnPopupEnable", AddPlain<OnPopupEnable>);
    kinds.Register("ScrollEvent", BuildScrollEvent);
    kinds.Register("UIAutoScale", BuildUIAutoScale);
    kinds.Register("Rotate", AddPlain<Rotate>);
    kinds.Register("RotationObject", BuildRotationObject);
    // The card widgets and the goods display, carried by their widget templates.
    kinds.Register("Slot_Card", AddPlain<Slot_Card>);
    kinds.Register("Slot_CardNoHave", AddPlain<Slot_CardNoHave>);
    kinds.Register("Slot_Setting", AddPlain<Slot_Setting>);
    kinds.Register("CardGrade", AddPlain<CardGrade>);
    kinds.Register("CardSkillInfo", AddPlain<CardSkillInfo>);
    kinds.Register("Slot_Goods", AddPlain<Slot_Goods>);
    kinds.Register("Slot_Goods_Set", AddPlain<Slot_Goods_Set>);
    kinds.Register("Slot_Char", AddPlain<Slot_Char>);
    // RewardBox::Bind finds its models by their RewardBoxItem component, so a box template needs
    // this kind and the next one together.
    kinds.Register("RewardBox", AddPlain<RewardBox>);
    kinds.Register("RewardBoxItem", AddPlain<RewardBoxItem>);
    kinds.Register("Slot_Card_Drag", AddPlain<Slot_Card_Drag>);
    kinds.Register("UILobbyCardBackgroundEvent", AddPlain<UILobbyCardBackgroundEvent>);
    // The battle widgets are registered from here too, so a caller needs no second call for them.
    RegisterBattleUIKinds();

    // No builder or name is passed for a controller: the type argument is all the registry gets. A
    // new screen or popup therefore needs its include above and one line here.
    ControllerRegistry& controllers = ControllerRegistry::Instance();
    controllers.Register<UITitle>();
    controllers.Register<UILobby>();
    controllers.Register<UIBattle>();
    controllers.Register<UIPopupConfirm>();
    controllers.Register<UIPopupTerms>();
    controllers.Register<UIMessage>();
    controllers.Register<UIMessageSystem>();
    controllers.Register<UIBlockNetwork>();
    controllers.Register<UIScreenFade>();
    // The overlay that RewardedADPresenter::Open loads by this type.
    controllers.Register<UIRewardedAD>();
    controllers.Register<UILobbyShop>();
    controllers.Register<UILobbyBattle>();
    controllers.Register<UILobbyChar>();
    controllers.Register<UIPopupCharInfo>();
    controllers.Register<UIPopupFriendBattle>();
    // The cards page and its popups.
    controllers.Register<UILobbyCard>();
    controllers.Register<UIPopupCardInfo>();
    controllers.Register<UIPopupLevelUP>();
    // The profile and settings popups.
    controllers.Register<UIPopupUserInfo>();
    controllers.Register<UIPopupNickName>();
    controllers.Register<UIPopupOption>();
    controllers.Register<UIPopupLanguage>();
    // The tutorial's overlay.
    controllers.Register<UITutorial>();
    // The shop's popups.
    controllers.Register<UIPopupProbability>();
    controllers.Register<UIPopupBuyShopItem>();
    controllers.Register<UIPopupBuyComplete>();
    controllers.Register<UIPopupRewardBox>();
}
