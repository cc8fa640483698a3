#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/EnumComparer.h"
#include "frame/GameEnums.h"
#include "frame/MonoSingletonT.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/GameObjectRef.h"
#include "tables/TableRewardInfo.h"

class UIBattle;
class UIBlockNetwork;
class UILobby;
class UIMessage;
class UIMessageSystem;
class UIPopupBase;
class UIPopupConfirm;
class UIRewardedAD;
class UITitle;

// Everything the player sees outside the characters: the three screens under "UIParent", the
// popups, messages, busy overlay and screen flash under "PopupParent", and over all of them a
// rewarded advertisement under "ADParent". Every screen opens popups and messages through here,
// and the back key is decided here once a frame.
class UIManager : public MonoSingletonT<UIManager> {
public:
    // Builds the UI root and the title, lobby and battle screens, all hidden.
    void Init();
    void ChangeGameScene(GAME_SCENE scene);
    void BattleEnter();

    UITitle* GetTitle() const { return m_uiTitle.get(); }
    UILobby* GetLobby() const { return m_uiLobby.get(); }
    UIBattle* GetBattle() const { return m_uiBattle.get(); }
    GameObject* GetUIParent() const { return m_goUIParent.get(); }
    GameObject* GetPopupParent() const { return m_goPopupParent.get(); }
    GameObject* GetADParent() const { return m_goADParent.get(); }

    // Parents a shown UI object last under the popup layer, so it draws over the others.
    void SetPopupParent(GameObject* object);
    // Parents a shown advertisement under the top layer.
    void SetADParent(GameObject* object);
    // The advertisement being shown, or nullptr.
    UIRewardedAD* GetRewardedAD() const;
    void AddPopupDic(UIPOPUP_TYPE kind, UIPopupBase* popup);
    // The popup last registered under `kind` (possibly closed), or nullptr.
    UIPopupBase* GetPopup(UIPOPUP_TYPE kind) const;

    void ShowPopupOK(const std::string& message, std::function<void()> onOK);
    void ShowPopupYesNo(const std::string& message, std::function<void()> onYes);
    // An OK popup the player cannot leave: OK runs the action and the popup stays.
    void ShowPopupVersionUpdate(const std::string& message, std::function<void()> onOK);

    // What a purchase or a reward box gave; with `bReveal` its pieces are first revealed one by one.
    void ShowPopupBuyComplete(const std::vector<TableRewardInfo>& listReward, bool bReveal);

    void ShowMessage(const std::string& text, float seconds);
    // Dropped while a battle rejoin replays the battle.
    void ShowMessageSystem(const std::string& text, float seconds);

    // The counted busy overlay: (true, false) raises one request, (false, false) releases one,
    // (false, true) clears every request.
    void ShowBlockNetwork(bool show, bool reset);
    int GetBlockNetworkCount() const { return m_nBlockNetworkCount; }
    // The overlay while it is shown, else nullptr.
    UIBlockNetwork* GetBlockNetwork() const;

    void ShowScreenFade(float seconds);

    // Shows the template "UI/Prefab/{folder}/{name}" filled with its sample content (IShowcase)
    // for review (sparkduel --show), placed as the game places it: a screen as the only one shown
    // under "UIParent", the busy overlay as a counted request, any other UI object from the UI
    // pool under "PopupParent" with its controller; a popup's showcase registers its kind. Returns
    // the shown object, or nullptr (logged) when there is no such template.
    GameObject* ShowTemplate(const std::string& folder, const std::string& name);

    // The back key.
    void Update() override;

private:
    template <class T>
    T* CreateUI(const std::string& folder, const std::string& name);
    void ShowConfirm(UIPOPUP_TYPE kind, POPUP_TYPE type, const std::string& message,
                     std::function<void()> action);
    void KeyDownEsc();

    ObjectRef<UITitle> m_uiTitle;
    ObjectRef<UILobby> m_uiLobby;
    ObjectRef<UIBattle> m_uiBattle;
    ObjectRef<UIBlockNetwork> m_uiBlockNetwork;
    ObjectRef<UIMessage> m_uiMessage;
    ObjectRef<UIMessageSystem> m_uiMessageSystem;
    std::unordered_map<UIPOPUP_TYPE, ObjectRef<UIPopupBase>, UIPOPUP_TYPE_Comparer, UIPOPUP_TYPE_Comparer>
        m_dicUIPopup;
    GameObjectRef m_goUIParent;
    GameObjectRef m_goPopupParent;
    GameObjectRef m_goADParent;
    int32_t m_nBlockNetworkCount = 0;
};
