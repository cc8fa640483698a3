/*
 * Owns the route to everything drawn: it builds the UI root and its three screens, switches
 * between them by scene, and places popups, messages and advertisements on their layers. Init has
 * to run first, because the other calls rely on the layers and screens it creates. Popups are
 * recorded by kind, and that record is what the Escape key walks through. Screens and popups are
 * held as references that can turn null, so each use fetches and checks them.
 */
#include "lobby_ui/UIManager.h"

#include <algorithm>

#include "account/UITitle.h"
#include "battle/BattleManager.h"
#include "battle_ui/UIBattle.h"
#include "frame/GameDefine.h"
#include "frame/GameManager.h"
#include "frame/ObjectManager.h"
#include "frame/SoundManager.h"
#include "lobby_ui/LobbyUIKinds.h"
#include "lobby_ui/RewardedADPresenter.h"
#include "lobby_ui/UIBlockNetwork.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UIMessage.h"
#include "lobby_ui/UIMessageSystem.h"
#include "lobby_ui/UIPopupBase.h"
#include "lobby_ui/UIPopupBuyComplete.h"
#include "lobby_ui/UIPopupConfirm.h"
#include "lobby_ui/UIRewardedAD.h"
#include "lobby_ui/UIScreenFade.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeName.h"
#include "platform/services/RewardedAd.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/IShowcase.h"
#include "platform/ui/Resources.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextQuit = 125;

const std::string kUIRoot = "UI/Prefab/Common/UIRoot";

// Puts an object at the origin of its new parent at its own size.
void PlaceAtOrigin(GameObject* object) {
    object->rectTransform().SetLocalPosition(Vector3{0, 0, 0});
    object->rectTransform().localScale = Vector3{1, 1, 1};
}

// Parents an object last under a layer of the UI root, so it draws over the others there.
void PlaceLastUnder(GameObject* layer, GameObject* object) {
    // Covers both a load that failed and a root that was never built.
    if (object == nullptr || layer == nullptr) {
        return;
    }
    object->SetParent(layer);
    PlaceAtOrigin(object);
}
}  // namespace

void UIManager::Init() {
    RegisterLobbyUIKinds();
    // The root is not pooled: it lives for the whole run.
    GameObject* root = Resources::Instantiate(kUIRoot);
    if (root == nullptr) {
        // Without the root no screens are created either, so a later ChangeGameScene logs an error
        // and returns.
        Log::Error("UIManager.Init: no UI root \"" + kUIRoot + "\"; the game has no screens");
        return;
    }
    // Keeps the root, and with it the screens and layers, across scene loads.
    root->SetDontDestroyOnLoad();
    m_goUIParent = FindChecked(root, "UIParent");
    m_goPopupParent = FindChecked(root, "PopupParent");
    m_goADParent = FindChecked(root, "ADParent");
    RewardedAd::SetScreen(std::make_shared<RewardedADPresenter>());

    m_uiTitle = CreateUI<UITitle>(GameDefine::m_strPathUITitle, "UITitle");
    if (UITitle* title = m_uiTitle.get()) {
        // Each screen starts hidden; ChangeGameScene decides which one is seen first.
        title->Show(false);
    }
    m_uiLobby = CreateUI<UILobby>(GameDefine::m_strPathUILobby, "UILobby");
    if (UILobby* lobby = m_uiLobby.get()) {
        lobby->Show(false);
    }
    m_uiBattle = CreateUI<UIBattle>(GameDefine::m_strPathUIBattle, "UIBattle");
    if (UIBattle* battle = m_uiBattle.get()) {
        battle->Show(false);
    }
}

template <class T>
T* UIManager::CreateUI(const std::string& folder, const std::string& name) {
    // The path is folder and name joined by a slash, and the same string appears in the log when
    // loading fails.
    const std::string path = UtilityClass::StrFormat("{0}/{1}", folder, name);
    GameObject* parent = m_goUIParent.get();
    GameObject* screen = parent != nullptr ? Resources::Instantiate(path, parent) : nullptr;
    if (screen == nullptr) {
        Log::Error("CreateUI Error: " + path);
        return nullptr;
    }
    PlaceAtOrigin(screen);
    // The screen's controller is attached here in code; the caller gets that component, not the
    // object.
    return screen->AddComponent<T>();
}

void UIManager::ChangeGameScene(GAME_SCENE scene) {
    UITitle* title = m_uiTitle.get();
    UILobby* lobby = m_uiLobby.get();
    UIBattle* battle = m_uiBattle.get();
    // All three must exist even to show one of them, since the switch first hides every screen.
    if (title == nullptr || lobby == nullptr || battle == nullptr) {
        Log::Error(
            UtilityClass::StrFormat("UIManager.ChangeGameScene({0}): the screens do not exist", scene));
        return;
    }
    // Everything is hidden before one is shown, so two screens are not left visible together.
    title->Show(false);
    lobby->Show(false);
    battle->Show(false);
    SoundManager& sound = SoundManager::Instance();
    switch (scene) {
        case GAME_SCENE::TITLE:
            sound.StopBGM();
            sound.Play(SOUND_TYPE::BGM_LOBBY);
            // The screen is made visible first and filled after that; the lobby follows the same
            // order.
            title->Show(true);
            title->Reset();
            break;
        case GAME_SCENE::LOBBY:
            // Title and lobby use the same track, and the lobby asks for it without stopping the
            // music first.
            sound.Play(SOUND_TYPE::BGM_LOBBY);
            lobby->Show(true);
            lobby->Reset();
            break;
        case GAME_SCENE::BATTLE:
            sound.StopBGM();
            // Neither screen is shown from here: both are still hidden at this point, and their
            // own BattleEnter takes over, the lobby's before the battle's.
            BattleEnter();
            break;
        // Any other scene leaves all three screens hidden.
        default:
            break;
    }
}

void UIManager::BattleEnter() {
    if (UILobby* lobby = m_uiLobby.get()) {
        lobby->BattleEnter();
    }
    if (UIBattle* battle = m_uiBattle.get()) {
        battle->BattleEnter();
    }
}

void UIManager::SetPopupParent(GameObject* object) {
    PlaceLastUnder(m_goPopupParent.get(), object);
}

void UIManager::SetADParent(GameObject* object) {
    PlaceLastUnder(m_goADParent.get(), object);
}

UIRewardedAD* UIManager::GetRewardedAD() const {
    GameObject* layer = m_goADParent.get();
    // The layer can hold advertisements that were switched off, so the first active one is taken.
    // A missing layer ends the loop at once and gives null.
    for (int i = 0; layer != nullptr && i < layer->childCount(); ++i) {
        GameObject* child = layer->GetChild(i);
        auto* ad = child->GetComponent<UIRewardedAD>();
        if (ad != nullptr && child->activeSelf()) {
            return ad;
        }
    }
    return nullptr;
}

void UIManager::AddPopupDic(UIPOPUP_TYPE kind, UIPopupBase* popup) {
    // One entry per kind: a second popup of the same kind takes over the entry, and GetPopup then
    // returns the newer one.
    m_dicUIPopup[kind] = ObjectRef<UIPopupBase>(popup);
}

UIPopupBase* UIManager::GetPopup(UIPOPUP_TYPE kind) const {
    auto found = m_dicUIPopup.find(kind);
    // Null stands for two cases, a kind that was never opened and a popup that has since been
    // destroyed.
    return found == m_dicUIPopup.end() ? nullptr : found->second.get();
}

void UIManager::ShowPopupOK(const std::string& message, std::function<void()> onOK) {
    ShowConfirm(UIPOPUP_TYPE::ConfirmOK, POPUP_TYPE::OK, message, std::move(onOK));
}

void UIManager::ShowPopupYesNo(const std::string& message, std::function<void()> onYes) {
    ShowConfirm(UIPOPUP_TYPE::ConfirmYesNo, POPUP_TYPE::YESNO, message, std::move(onYes));
}

void UIManager::ShowPopupBuyComplete(const std::vector<TableRewardInfo>& listReward, bool bReveal) {
    auto* popup = ObjectManager::Instance().LoadUI<UIPopupBuyComplete>(GameDefine::m_strPathUIPopup);
    if (popup == nullptr) {
        return;
    }
    // Recorded before it is filled, so the popup can already be found by kind while its Reset
    // runs.
    AddPopupDic(UIPOPUP_TYPE::BuyComplete, popup);
    popup->Reset(listReward, bReveal);
}

void UIManager::ShowPopupVersionUpdate(const std::string& message, std::function<void()> onOK) {
    // Shares the ConfirmOK kind with ShowPopupOK, so whichever was opened last is the one GetPopup
    // finds.
    ShowConfirm(UIPOPUP_TYPE::ConfirmOK, POPUP_TYPE::VERSION_UPDATE, message, std::move(onOK));
}

void UIManager::ShowConfirm(UIPOPUP_TYPE kind, POPUP_TYPE type, const std::string& message,
                            std::function<void()> action) {
    // Every confirm is its own instance: one opened over another does not replace it.
    auto* popup = ObjectManager::Instance().LoadUI<UIPopupConfirm>(GameDefine::m_strPathUIPopup);
    if (popup == nullptr) {
        return;
    }
    AddPopupDic(kind, popup);
    popup->ShowPopup(type, message, std::move(action));
}

void UIManager::ShowMessage(const std::string& text, float seconds) {
    // One message object is reused: a new text goes to the existing one, and loading happens only
    // when there is none.
    if (!m_uiMessage) {
        m_uiMessage = ObjectManager::Instance().LoadUI<UIMessage>(GameDefine::m_strPathUICommon);
    }
    if (UIMessage* message = m_uiMessage.get()) {
        // Placed again on each call, so the message is drawn over popups opened since the last
        // one.
        SetPopupParent(message->gameObject());
        message->ShowMessage(text, seconds);
    }
}

void UIManager::ShowMessageSystem(const std::string& text, float seconds) {
    // System messages are dropped, not queued, while a battle is being rejoined.
    if (BattleManager::Instance().GetReJoin()) {
        return;
    }
    if (!m_uiMessageSystem) {
        m_uiMessageSystem = ObjectManager::Instance().LoadUI<UIMessageSystem>(GameDefine::m_strPathUICommon);
    }
    if (UIMessageSystem* message = m_uiMessageSystem.get()) {
        SetPopupParent(message->gameObject());
        message->ShowMessage(text, seconds);
    }
}

UIBlockNetwork* UIManager::GetBlockNetwork() const {
    UIBlockNetwork* overlay = m_uiBlockNetwork.get();
    // An inactive overlay is reported as null, so callers need only one check for "busy".
    return overlay != nullptr && overlay->gameObject()->activeSelf() ? overlay : nullptr;
}

void UIManager::ShowBlockNetwork(bool show, bool reset) {
    // An overlay the restart path has put away counts as none, like one the pool destroyed.
    if (GetBlockNetwork() == nullptr) {
        m_uiBlockNetwork = ObjectManager::Instance().LoadUI<UIBlockNetwork>(GameDefine::m_strPathUICommon);
    }
    // Reset wins over `show`: the count goes to 0 and the overlay is taken down whichever value
    // `show` has.
    if (reset) {
        m_nBlockNetworkCount = 0;
    } else if (show) {
        ++m_nBlockNetworkCount;
    } else {
        // Requests nest: after two shows, one hide leaves the count at 1 and the overlay up, and
        // the second removes it. The floor at 0 keeps a surplus hide from cancelling a later show.
        m_nBlockNetworkCount = std::max(m_nBlockNetworkCount - 1, 0);
    }
    UIBlockNetwork* overlay = m_uiBlockNetwork.get();
    if (m_nBlockNetworkCount >= 1) {
        if (overlay != nullptr) {
            // Moved last again while any request is open, so popups opened meanwhile don't cover
            // it.
            SetPopupParent(overlay->gameObject());
        }
    } else {
        if (overlay != nullptr) {
            ObjectManager::Instance().UnLoadUI(overlay->gameObject());
        }
        // The reference is cleared with the unload, so the next request loads an overlay instead
        // of using the one given up.
        m_uiBlockNetwork = ObjectRef<UIBlockNetwork>();
    }
}

void UIManager::ShowScreenFade(float seconds) {
    if (auto* fade = ObjectManager::Instance().LoadUI<UIScreenFade>(GameDefine::m_strPathUICommon)) {
        fade->ShowScreenFade(seconds);
    }
}

// Shows one template by name, by one of three routes: an existing screen is switched to, the busy
// overlay goes through its counter, and anything else is loaded from the UI pool. Whatever was
// shown then fills itself with sample content through IShowcase.
GameObject* UIManager::ShowTemplate(const std::string& folder, const std::string& name) {
    GameObject* shown = nullptr;
    GameObject* screens[] = {m_uiTitle ? m_uiTitle->gameObject() : nullptr,
                             m_uiLobby ? m_uiLobby->gameObject() : nullptr,
                             m_uiBattle ? m_uiBattle->gameObject() : nullptr};
    for (GameObject* screen : screens) {
        if (screen != nullptr && screen->name() == name) {
            shown = screen;
        }
    }
    if (shown != nullptr) {
        for (GameObject* screen : screens) {
            if (screen != nullptr) {
                // The other screens are switched off in the same pass.
                screen->SetActive(screen == shown);
            }
        }
    } else if (name == TypeName<UIBlockNetwork>()) {
        // Adds a request to the count like any other show, so it takes a matching hide or a reset
        // to remove it.
        ShowBlockNetwork(true, false);
        shown = m_uiBlockNetwork ? m_uiBlockNetwork->gameObject() : nullptr;
    } else {
        shown = ObjectManager::Instance().LoadObject(OBJECTPOOL_TYPE::UI, "UI/Prefab/" + folder, name);
        if (shown == nullptr) {
            return nullptr;
        }
        // The controller is looked up by the template's name and attached before the showcase
        // pass, so that its Showcase is found too. A template without one is shown as it is.
        if (const auto* attach = ControllerRegistry::Instance().Find(name)) {
            (*attach)(*shown);
        }
        SetPopupParent(shown);
    }
    if (shown != nullptr) {
        for (IShowcase* part : shown->GetComponentsInChildren<IShowcase>(true)) {
            part->Showcase();
        }
    }
    return shown;
}

void UIManager::Update() {
    if (Input::GetKeyDown(Input::Key::Escape)) {
        KeyDownEsc();
    }
}

// Offers the key to one receiver after another and stops at the first that takes it:
// advertisement, busy overlay, battle, recorded popups, battle screen, and finally the quit
// question.
void UIManager::KeyDownEsc() {
    // The advertisement covers everything, the busy overlay included.
    if (UIRewardedAD* ad = GetRewardedAD()) {
        ad->OnClickClose();
        return;
    }
    if (GetBlockNetwork() != nullptr) {
        // The key is swallowed while a request is running, so nothing underneath can be closed
        // meanwhile.
        return;
    }
    if (BattleManager::Instance().KeyDownEsc()) {
        return;
    }
    // Kinds are tried by number, not by which popup is on top; a popup inside a hidden screen
    // (the lobby's matching popup during a battle) is not shown and takes no key.
    for (int32_t kind = ToInt(UIPOPUP_TYPE::ConfirmOK); kind < ToInt(UIPOPUP_TYPE::Max); ++kind) {
        UIPopupBase* popup = GetPopup(static_cast<UIPOPUP_TYPE>(kind));
        // Returning false passes the key on to the next kind, so a popup can decline it.
        if (popup != nullptr && popup->gameObject()->activeInHierarchy() && popup->KeyDownEsc()) {
            return;
        }
    }
    UIBattle* battle = m_uiBattle.get();
    if (battle != nullptr && battle->gameObject()->activeSelf() && battle->KeyDownEsc()) {
        return;
    }
    // Only the lobby offers to quit; in other scenes an unused key has no effect.
    if (GameManager::Instance().GetGameScene() != GAME_SCENE::LOBBY) {
        return;
    }
    // The question is itself recorded as ConfirmYesNo, so while it is open the next Escape reaches
    // it in the loop above before a second one is asked.
    ShowPopupYesNo(TableManager::Instance().GetText(kTextQuit), [] { Application::Quit(); });
}
