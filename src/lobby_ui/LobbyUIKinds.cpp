#include "lobby_ui/LobbyUIKinds.h"

#include <utility>
#include <vector>

#include "account/UITitle.h"
#include "battle_ui/BattleUIKinds.h"
#include "battle_ui/UIBattle.h"
#include "lobby_ui/OnClickButton.h"
#include "lobby_ui/OnPopupEnable.h"
#include "lobby_ui/Rotate.h"
#include "lobby_ui/RotationObject.h"
#include "lobby_ui/ScrollEvent.h"
#include "lobby_ui/UIAutoScale.h"
#include "lobby_ui/UIBlockNetwork.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UIMessage.h"
#include "lobby_ui/UIMessageSystem.h"
#include "lobby_ui/UIPopupConfirm.h"
#include "lobby_ui/UIRewardedAD.h"
#include "lobby_ui/UIScreenFade.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/TemplateSettings.h"

namespace {

template <class T>
Component* AddPlain(GameObject& object, TemplateSettings&) {
    return object.AddComponent<T>();
}

Component* BuildOnClickButton(GameObject& object, TemplateSettings& s) {
    auto* c = object.AddComponent<OnClickButton>();
    c->MinScale = s.Float("MinScale", c->MinScale);
    c->MaxScale = s.Float("MaxScale", c->MaxScale);
    return c;
}

Component* BuildScrollEvent(GameObject& object, TemplateSettings& s) {
    auto* c = object.AddComponent<ScrollEvent>();
    c->ScrollObject = s.Object("ScrollObject");
    return c;
}

Component* BuildUIAutoScale(GameObject& object, TemplateSettings& s) {
    auto* c = object.AddComponent<UIAutoScale>();
    c->m_fScale = s.Float("m_fScale", c->m_fScale);
    return c;
}

Component* BuildRotationObject(GameObject& object, TemplateSettings& s) {
    auto* c = object.AddComponent<RotationObject>();
    const std::vector<std::pair<std::string, ROTATION_OBJECT_TYPE>> axes = {
        {"X", ROTATION_OBJECT_TYPE::X}, {"Y", ROTATION_OBJECT_TYPE::Y}, {"Z", ROTATION_OBJECT_TYPE::Z}};
    c->Axis = s.Enum("Axis", axes, c->Axis);
    c->Speed = s.Float("Speed", c->Speed);
    return c;
}

}  // namespace

void RegisterLobbyUIKinds() {
    ComponentRegistry& kinds = ComponentRegistry::Instance();
    kinds.Register("OnClickButton", BuildOnClickButton);
    kinds.Register("OnPopupEnable", AddPlain<OnPopupEnable>);
    kinds.Register("ScrollEvent", BuildScrollEvent);
    kinds.Register("UIAutoScale", BuildUIAutoScale);
    kinds.Register("Rotate", AddPlain<Rotate>);
    kinds.Register("RotationObject", BuildRotationObject);
    RegisterBattleUIKinds();

    ControllerRegistry& controllers = ControllerRegistry::Instance();
    controllers.Register<UITitle>();
    controllers.Register<UILobby>();
    controllers.Register<UIBattle>();
    controllers.Register<UIPopupConfirm>();
    controllers.Register<UIMessage>();
    controllers.Register<UIMessageSystem>();
    controllers.Register<UIBlockNetwork>();
    controllers.Register<UIScreenFade>();
    controllers.Register<UIRewardedAD>();
}
