/*
 * Shows the chosen character's model and figures next to the chosen deck, and starts rating or
 * friend battles. Awake finds the parts and wires the buttons; Reset sets the button texts, then
 * LoadChar and ResetCardDackInfo draw from UserManager, which holds the selection. Taps on the
 * arrows or deck tabs do not change the page directly: they go to UILobby, which stores the choice
 * and calls back into LoadChar or ResetCardDackInfo.
 */
#include "lobby_ui/UILobbyBattle.h"

#include <utility>

#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/ButtonWire.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/Slot_Setting.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIPopupFriendBattle.h"
#include "net/PhotonManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextRating = 1;
constexpr int kTextDeck = 39;
constexpr int kTextFriend = 116;
}  // namespace

void UILobbyBattle::Awake() {
    GameObject* root = gameObject();
    m_trCharacter = FindChecked(root, "Char/Character");
    m_textStart = FindChecked<Text>(root, "BtnStart/Image/Text");
    m_textFriend = FindChecked<Text>(root, "BtnFriend/Image/Text");
    m_textCharName = FindChecked<Text>(root, "Char/Chr_Name/Text");
    m_textLevel = FindChecked<Text>(root, "Char/Level/Num");
    m_textAbility = FindChecked<Text>(root, "Char/Ability/Text");
    m_cStatView.Find(FindChecked(root, "Char/Stat"));
    m_textDeck = FindChecked<Text>(root, "SettingCard/Background/2 (1)");
    WireButton(root, "BtnStart", [this] { OnClickBattle(); });
    WireButton(root, "BtnFriend", [this] { OnClickFriendBattle(); });
    WireButton(root, "Char/Change/BtnPrev", [this] { OnClickChar(true); });
    WireButton(root, "Char/Change/BtnNext", [this] { OnClickChar(false); });
    for (int deck = 1; deck <= GameDefine::m_nCardDeckCount; ++deck) {
        const std::string button = UtilityClass::StrFormat("SettingCard/Category/Btn{0}", deck);
        // Button names count from 1 and deck ids from 0, so Btn1 selects deck 0. The lambda copies
        // deck, since the loop variable is gone when the tap arrives.
        WireButton(root, button, [this, deck] { OnClickCardDeck(deck - 1); });
        // Pushed even when nullptr, so that the index in both lists stays equal to the deck id.
        m_listGoDeckOn.push_back(FindChecked(root, button + "/Image/On"));
        m_listGoDeckOff.push_back(FindChecked(root, button + "/Image/Off"));
    }
    for (int slot = 1; slot <= GameDefine::m_nCardSlotSettingCount; ++slot) {
        auto* setting =
            FindChecked<Slot_Setting>(root, UtilityClass::StrFormat("SettingCard/Slot_Setting_{0}", slot));
        if (setting != nullptr) {
            // Turns the number in the name into a deck position: Slot_Setting_1 gets 0.
            setting->Init(slot - 1);
            m_listSlotSetting.push_back(setting);
        }
    }
    if (GameObject* debug = FindChecked(root, "BtnDebugAIStart")) {
        debug->SetActive(false);
    }
}

void UILobbyBattle::Reset() {
    const TableManager& tables = TableManager::Instance();
    if (m_textStart != nullptr) {
        m_textStart->text = tables.GetText(kTextRating);
    }
    if (m_textFriend != nullptr) {
        m_textFriend->text = tables.GetText(kTextFriend);
    }
    LoadChar();
    ResetCardDackInfo();
}

void UILobbyBattle::LoadChar() {
    // The old model is given back before another one is loaded, so the page does not hold two,
    // also when the same character is loaded again.
    UnloadChar();
    const UserChar* ch = UserManager::Instance().GetUserChar();
    GameObject* model =
        ch != nullptr ? ObjectManager::Instance().LoadChar(ch->GetID(), true, false) : nullptr;
    if (model != nullptr && m_trCharacter != nullptr) {
        model->SetParent(m_trCharacter);
        // Place and scale are set after the new parent, so the model stands at the holder's origin
        // whatever values it came with.
        model->rectTransform().SetLocalPosition(Vector3{0, 0, 0});
        model->rectTransform().localScale = Vector3{1, 1, 1};
        model->SetActive(true);
        m_cCharObject = model;
    }
    ResetCharInfo();
}

void UILobbyBattle::UnloadChar() {
    // m_cCharObject is emptied in either case, so a second call finds nothing to return and
    // GetCharObject gives nullptr until the next load.
    if (GameObject* model = m_cCharObject.get()) {
        ObjectManager::Instance().UnLoadChar(model);
    }
    m_cCharObject = GameObjectRef();
}

void UILobbyBattle::ResetCharInfo() {
    const UserChar* ch = UserManager::Instance().GetUserChar();
    if (ch == nullptr) {
        return;
    }
    if (m_textCharName != nullptr) {
        m_textCharName->text = TableManager::Instance().GetText(ch->GetID());
    }
    if (m_textLevel != nullptr) {
        m_textLevel->text = UtilityClass::StrFormat("{0}", ch->m_nDisplayLevel());
    }
    if (m_textAbility != nullptr) {
        m_textAbility->text = CharStatView::GetAbilityText();
    }
    m_cStatView.Show(*ch);
    if (m_textDeck != nullptr) {
        m_textDeck->text = TableManager::Instance().GetText(kTextDeck);
    }
}

void UILobbyBattle::ResetCardDackInfo() {
    const int32_t selected = UserManager::Instance().GetUserData().m_nCardDeckId;
    for (size_t i = 0; i < m_listGoDeckOn.size(); ++i) {
        const bool on = static_cast<int32_t>(i) == selected;
        if (m_listGoDeckOn[i] != nullptr) {
            m_listGoDeckOn[i]->SetActive(on);
        }
        if (m_listGoDeckOff[i] != nullptr) {
            m_listGoDeckOff[i]->SetActive(!on);
        }
    }
    UserManager& user = UserManager::Instance();
    const std::vector<int32_t>& deck = user.GetUserCardDeckList();
    for (size_t j = 0; j < m_listSlotSetting.size() && j < deck.size(); ++j) {
        m_listSlotSetting[j]->Reset(user.GetUserCardID(deck[j]));
    }
}

void UILobbyBattle::OnClickBattle() {
    PhotonManager::Instance().Matching();
}

void UILobbyBattle::OnClickFriendBattle() {
    auto* popup = ObjectManager::Instance().LoadUI<UIPopupFriendBattle>(GameDefine::m_strPathUIPopup);
    if (popup == nullptr) {
        return;
    }
    // Kept so that the lobby can reach this popup later, when matching makes a room or a click
    // leaves one.
    m_cPopupFriendBattle = ObjectRef<UIPopupFriendBattle>(popup);
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::FriendBattle, popup);
    popup->Reset();
}

UIPopupFriendBattle* UILobbyBattle::GetUIPopupFriendBattle() const {
    UIPopupFriendBattle* popup = m_cPopupFriendBattle.get();
    // A closed popup may still exist, so being active decides whether it counts as open.
    return popup != nullptr && popup->gameObject()->activeSelf() ? popup : nullptr;
}

int32_t UILobbyBattle::GetNextOwnedCharID(int32_t nCharID, bool bPrevious) {
    // Collection order, with whether each is owned.
    std::vector<std::pair<int32_t, bool>> chars;
    for (const auto& [id, ch] : UserManager::Instance().GetUserCharDic()) {
        chars.emplace_back(id, ch->IsOwned());
    }
    const auto count = static_cast<int32_t>(chars.size());
    // -1 means that the id is not in the collection; the id then comes back unchanged.
    int32_t position = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (chars[static_cast<size_t>(i)].first == nCharID) {
            position = i;
        }
    }
    if (position < 0) {
        return nCharID;
    }
    // Runs up to count, not count - 1, so the last step lands on the starting character itself: if
    // it is the one owned character, it is returned here.
    for (int32_t step = 1; step <= count; ++step) {
        // The % of a negative number is not positive in C++, so count is added before a second %.
        // With 4 characters, position 0 and one step back: -1 % 4 = -1, plus 4 is 3, the last one.
        // One step on from 3 gives 4 % 4 = 0.
        const int32_t at = ((position + (bPrevious ? -step : step)) % count + count) % count;
        if (chars[static_cast<size_t>(at)].second) {
            return chars[static_cast<size_t>(at)].first;
        }
    }
    return nCharID;
}

void UILobbyBattle::OnClickChar(bool bPrevious) {
    const int32_t current = UserManager::Instance().GetUserData().m_nCharID;
    const int32_t next = GetNextOwnedCharID(current, bPrevious);
    if (UILobby* lobby = UIManager::Instance().GetLobby()) {
        lobby->OnClickChar(next);
    }
}

// Alone; inside the lobby, the lobby's sample fills it.
void UILobbyBattle::Showcase() {
    UILobby* lobby = UIManager::Instance().GetLobby();
    if (lobby == nullptr || lobby->GetLobbyBattle() != this) {
        LobbySample::SignIn();
        Reset();
    }
}

void UILobbyBattle::OnClickCardDeck(int nDeck) {
    // Tapping the selected deck again would redraw both pages for nothing.
    if (nDeck == UserManager::Instance().GetUserData().m_nCardDeckId) {
        return;
    }
    if (UILobby* lobby = UIManager::Instance().GetLobby()) {
        lobby->OnClickCardDeck(nDeck);
    }
}
