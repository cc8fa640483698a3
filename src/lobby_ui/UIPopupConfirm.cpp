/*
 * Shows a message with one button or with Yes and No, and runs a stored action when the player
 * agrees. Awake finds the two button groups and wires Yes to the same handler as OK, and No to the
 * same handler as the back key. ShowPopup can be called repeatedly on one instance: it replaces
 * the type, message and action and shows the matching group. OnClickOK then uses that type and a
 * show counter to decide whether to unload the popup.
 */
#include "lobby_ui/UIPopupConfirm.h"

#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextOK = 53;
constexpr int kTextNo = 54;
}  // namespace

void UIPopupConfirm::Awake() {
    GameObject* root = gameObject();
    m_textMessage = FindChecked<Text>(root, "Message");
    m_goOK = FindChecked(root, "OK");
    m_goYesNo = FindChecked(root, "YesNo");
    m_textOK = FindChecked<Text>(root, "OK/BtnOK/Image/Text");
    m_btnOK = FindChecked<Button>(root, "OK/BtnOK");
    m_textYes = FindChecked<Text>(root, "YesNo/BtnYes/Image/Text");
    m_btnYes = FindChecked<Button>(root, "YesNo/BtnYes");
    m_textNo = FindChecked<Text>(root, "YesNo/BtnNo/Image/Text");
    m_btnNo = FindChecked<Button>(root, "YesNo/BtnNo");
    // The buttons themselves stay active; ShowPopup shows or hides only the groups around them.
    for (Button* button : {m_btnOK, m_btnYes, m_btnNo}) {
        if (button != nullptr) {
            button->gameObject()->SetActive(true);
        }
    }
    if (m_btnOK != nullptr) {
        m_btnOK->onClick.AddListener([this] { OnClickOK(); });
    }
    if (m_btnYes != nullptr) {
        m_btnYes->onClick.AddListener([this] { OnClickOK(); });
    }
    if (m_btnNo != nullptr) {
        m_btnNo->onClick.AddListener([this] { OnClickEsc(); });
    }
}

void UIPopupConfirm::ShowPopup(POPUP_TYPE type, const std::string& message, std::function<void()> action) {
    ++m_nShowSerial;
    m_ePopupType = type;
    // Both groups go off first, since an earlier show of another type may have left one on.
    for (GameObject* group : {m_goOK, m_goYesNo}) {
        if (group != nullptr) {
            group->SetActive(false);
        }
    }
    gameObject()->SetActive(true);
    if (m_textMessage != nullptr) {
        m_textMessage->text = message;
    }
    // An empty action is allowed: OK then only closes the popup.
    m_actionOK = std::move(action);
    const std::string ok = TableManager::Instance().GetText(kTextOK);
    for (Text* label : {m_textOK, m_textYes}) {
        if (label != nullptr) {
            label->text = ok;
        }
    }
    if (m_textNo != nullptr) {
        m_textNo->text = TableManager::Instance().GetText(kTextNo);
    }
    GameObject* group = nullptr;
    switch (type) {
        case POPUP_TYPE::OK:
        // A version update looks like a plain OK popup; the difference lies in OnClickOK, which
        // does not unload it.
        case POPUP_TYPE::VERSION_UPDATE:
            group = m_goOK;
            break;
        case POPUP_TYPE::YESNO:
            group = m_goYesNo;
            break;
        default:
            // A type without buttons hides the whole popup, which was activated above.
            gameObject()->SetActive(false);
            return;
    }
    if (group != nullptr) {
        group->SetActive(true);
    }
}

void UIPopupConfirm::OnClickOK() {
    // Type and counter are read before the action, because a ShowPopup inside it overwrites both.
    // Say the counter is 1 and the action shows a new message: it becomes 2, the comparison below
    // fails and the new message stays open.
    const int serial = m_nShowSerial;
    const POPUP_TYPE type = m_ePopupType;
    // A copy: the action may show this popup again with a new action.
    if (std::function<void()> action = m_actionOK) {
        action();
    }
    if (type != POPUP_TYPE::VERSION_UPDATE && serial == m_nShowSerial) {
        ObjectManager::Instance().UnLoadUI(gameObject());
    }
}

void UIPopupConfirm::OnClickEsc() {
    if (m_ePopupType == POPUP_TYPE::YESNO) {
        UIPopupBase::OnClickEsc();
    }
}

// Shown and registered as UIManager::ShowPopupOK would.
void UIPopupConfirm::Showcase() {
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::ConfirmOK, this);
    // The message has two lines: the text from the table, then the restart code.
    ShowPopup(
        POPUP_TYPE::OK,
        UtilityClass::StrFormat("{0}\n{1}", TableManager::Instance().GetText(78), RESTART_TYPE::DBSetUser),
        nullptr);
}
