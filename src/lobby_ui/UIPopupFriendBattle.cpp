/*
 * Lets two players meet in a room by its number. Reset shows the main view, and the making and
 * joining views open on top of it while it stays active. Making a room blocks the screen and asks
 * PhotonManager for one; MakeRoom is the answer, lifting the block and showing the number. Joining
 * passes the typed or pasted number to PhotonManager. Awake has to find the views before Reset or
 * a button handler uses them.
 */
#include "lobby_ui/UIPopupFriendBattle.h"

#include <utility>

#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/ButtonWire.h"
#include "lobby_ui/UIManager.h"
#include "net/PhotonManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clipboard.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextNoRoom = 115;
constexpr int kTextFriendBattle = 116;
constexpr int kTextMake = 117;
constexpr int kTextJoin = 118;
constexpr int kTextMainDesc = 119;
constexpr int kTextMakeDesc = 120;
// Used twice in the joining view, as its description and as the hint in the empty field.
constexpr int kTextRoomNumber = 121;
constexpr int kTextCopy = 122;
constexpr int kTextPaste = 123;
constexpr int kTextOK = 53;
constexpr int kTextCancel = 54;

// Looks the label up on each call instead of keeping a pointer; a label that is not found is
// skipped.
void SetText(GameObject* view, const char* path, int id) {
    if (auto* text = FindChecked<Text>(view, path)) {
        text->text = TableManager::Instance().GetText(id);
    }
}
}  // namespace

void UIPopupFriendBattle::Awake() {
    GameObject* root = gameObject();
    m_goMain = FindChecked(root, "Main");
    m_goMake = FindChecked(root, "Make");
    m_goJoin = FindChecked(root, "Join");
    // Without all three views no button is wired and the remaining pointers stay null.
    if (m_goMain == nullptr || m_goMake == nullptr || m_goJoin == nullptr) {
        return;
    }
    WireButton(m_goMain, "Esc", [this] { OnClickEscMain(); });
    WireButton(m_goMain, "BtnMake", [this] { OnClickMake(); });
    WireButton(m_goMain, "BtnJoin", [this] { OnClickJoinView(); });
    WireButton(m_goMake, "Esc", [this] { OnClickEscMake(); });
    WireButton(m_goMake, "BtnCancel", [this] { OnClickEscMake(); });
    WireButton(m_goMake, "InputField/BtnCopy", [this] { OnClickCopy(); });
    WireButton(m_goJoin, "Esc", [this] { OnClickEscJoin(); });
    WireButton(m_goJoin, "InputField/BtnPaste", [this] { OnClickPaste(); });
    WireButton(m_goJoin, "BtnOK", [this] { OnClickJoin(); });
    // In the making view "InputField" holds a plain label that only displays the number; the
    // joining view has a real InputField for typing.
    m_textRoomNumber = FindChecked<Text>(m_goMake, "InputField/Text");
    m_inputJoin = FindChecked<InputField>(m_goJoin, "InputField");
    m_textJoinPlaceholder = FindChecked<Text>(m_goJoin, "InputField/Placeholder");
    m_textVersion = FindChecked<Text>(m_goMain, "TextVersion");
}

void UIPopupFriendBattle::Reset() {
    if (m_goMain == nullptr) {
        return;
    }
    m_goMain->SetActive(true);
    m_goMake->SetActive(false);
    m_goJoin->SetActive(false);
    // Clears the number of an earlier room, so that it cannot be taken for a new one.
    if (m_textRoomNumber != nullptr) {
        m_textRoomNumber->text.clear();
    }
    SetJoinView();
    SetText(m_goMain, "TextTitle", kTextFriendBattle);
    SetText(m_goMain, "TextDesc", kTextMainDesc);
    SetText(m_goMain, "BtnMake/Image/Text", kTextMake);
    SetText(m_goMain, "BtnJoin/Image/Text", kTextJoin);
    SetText(m_goMake, "TextTitle", kTextMake);
    SetText(m_goMake, "TextDesc", kTextMakeDesc);
    SetText(m_goMake, "InputField/BtnCopy/Text", kTextCopy);
    SetText(m_goMake, "BtnCancel/Image/Text", kTextCancel);
    SetText(m_goJoin, "TextTitle", kTextJoin);
    SetText(m_goJoin, "TextDesc", kTextRoomNumber);
    SetText(m_goJoin, "InputField/BtnPaste/Text", kTextPaste);
    SetText(m_goJoin, "BtnOK/Image/Text", kTextOK);
    if (m_textVersion != nullptr) {
        m_textVersion->text = UtilityClass::StrFormat("{0} / ver {1}", PhotonManager::Instance().GetServer(),
                                                      Application::version());
    }
}

// The join field starts empty with its hint: a hint written into the field itself would be sent
// as the room number, and what the player types would be added to it.
void UIPopupFriendBattle::SetJoinView() {
    if (m_textJoinPlaceholder != nullptr) {
        m_textJoinPlaceholder->text = TableManager::Instance().GetText(kTextRoomNumber);
    }
    if (m_inputJoin != nullptr) {
        // Sets the text without raising the field's change event.
        m_inputJoin->SetTextWithoutNotify("");
    }
}

void UIPopupFriendBattle::OnClickMake() {
    // The old number goes before the request, so while waiting the player cannot read out or copy
    // the number of a room already left.
    if (m_textRoomNumber != nullptr) {
        m_textRoomNumber->text.clear();
    }
    // The block goes up before the request and stays until MakeRoom takes it down.
    UIManager::Instance().ShowBlockNetwork(true, false);
    m_goMake->SetActive(true);
    PhotonManager::Instance().MakeFriendRoom();
}

void UIPopupFriendBattle::MakeRoom(const std::string& strRoomName) {
    UIManager::Instance().ShowBlockNetwork(false, false);
    if (m_textRoomNumber != nullptr) {
        m_textRoomNumber->text = strRoomName;
    }
}

// Shared by the view's Esc and Cancel buttons and the back key. The matching is cancelled whether
// or not the room number has arrived.
void UIPopupFriendBattle::OnClickEscMake() {
    m_goMake->SetActive(false);
    PhotonManager::Instance().MatchingCancel();
}

void UIPopupFriendBattle::OnClickEscMain() {
    ObjectManager::Instance().UnLoadUI(gameObject());
}

void UIPopupFriendBattle::OnClickJoinView() {
    // Each opening starts with an empty field, so a number typed before the view was closed does
    // not come back.
    SetJoinView();
    m_goJoin->SetActive(true);
}

void UIPopupFriendBattle::OnClickEscJoin() {
    m_goJoin->SetActive(false);
}

void UIPopupFriendBattle::OnClickCopy() {
    if (m_textRoomNumber != nullptr) {
        Clipboard::SetText(m_textRoomNumber->text);
    }
}

void UIPopupFriendBattle::OnClickPaste() {
    if (m_inputJoin != nullptr) {
        // Replaces the content instead of adding to it: with "12" typed and "4821" on the
        // clipboard the field holds "4821".
        m_inputJoin->SetText(Clipboard::GetText());
    }
}

void UIPopupFriendBattle::OnClickJoin() {
    // A missing field counts as an empty number and ends in the same message.
    const std::string room = m_inputJoin != nullptr ? m_inputJoin->text() : std::string();
    // Checked before the block goes up, so the player can correct the number at once.
    if (room.empty()) {
        UIManager::Instance().ShowPopupOK(TableManager::Instance().GetText(kTextNoRoom), nullptr);
        return;
    }
    // MakeRoom is the only method here that lifts a block; the join path in this class leaves it
    // up.
    UIManager::Instance().ShowBlockNetwork(true, false);
    PhotonManager::Instance().JoinFriendRoom(room);
}

bool UIPopupFriendBattle::IsMaking() const {
    // The active view is the state itself; there is no separate flag to keep in step with it.
    return m_goMake != nullptr && m_goMake->activeSelf();
}

bool UIPopupFriendBattle::IsJoining() const {
    return m_goJoin != nullptr && m_goJoin->activeSelf();
}

bool UIPopupFriendBattle::KeyDownEsc() {
    // The upper views are asked first, because the main view stays active below them. From the
    // joining view one press returns to the main view and a second one unloads the popup.
    if (IsMaking()) {
        OnClickEscMake();
    } else if (IsJoining()) {
        OnClickEscJoin();
    } else {
        OnClickEscMain();
    }
    return true;
}

void UIPopupFriendBattle::Showcase() {
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::FriendBattle, this);
    Reset();
    // Opens the view directly instead of through OnClickMake, so no room is requested from
    // PhotonManager.
    m_goMake->SetActive(true);
    MakeRoom("4821");
}
