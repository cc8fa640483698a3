/*
 * Wires the waiting popup's buttons, fills its texts and switches it on and off. Awake has to run
 * before Reset, whose texts are otherwise skipped as null. The horizontal position doubles as
 * state shared by PrepareRoutine, Show and KeyDownEsc: kOffScreenX marks the preparing frame, 0 a
 * popup that is hidden or really shown. Both cancel and the back key end in PhotonManager.
 */
#include "lobby_ui/UIPopupMatching.h"

#include "lobby_ui/UIManager.h"
#include "net/PhotonManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextFinding = 130;
constexpr int kTextCancel = 54;
// Far off the canvas, where the one preparing frame is not seen.
constexpr float kOffScreenX = 10000.0f;
}  // namespace

void UIPopupMatching::Awake() {
    GameObject* root = gameObject();
    m_btnTip = FindChecked<Button>(root, "BtnTip");
    m_textTip = FindChecked<Text>(root, "BtnTip/TextDesc");
    m_textBox = FindChecked<Text>(root, "MatchBox/Box/Text");
    m_btnCancel = FindChecked<Button>(root, "MatchBox/BtnCancel");
    m_textCancel = FindChecked<Text>(root, "MatchBox/BtnCancel/Image/Text");
    if (GameObject* aiMode = FindChecked(root, "MatchBox/BtnAIMode")) {
        aiMode->SetActive(false);
    }
    if (m_btnTip != nullptr) {
        m_btnTip->onClick.AddListener([this] { OnClickToolTip(); });
    }
    if (m_btnCancel != nullptr) {
        m_btnCancel->onClick.AddListener([this] { OnClickCancel(); });
    }
}

void UIPopupMatching::Reset() {
    Show(false);
    if (!m_bPrepared) {
        // Set before the routine starts, so later calls of Reset never prepare again. UIManager
        // runs the routine, as the popup itself has just been made inactive.
        m_bPrepared = true;
        UIManager::Instance().StartCoroutine(PrepareRoutine(gameObject()));
    }
    if (m_textBox != nullptr) {
        m_textBox->text = TableManager::Instance().GetText(kTextFinding);
    }
    if (m_textCancel != nullptr) {
        m_textCancel->text = TableManager::Instance().GetText(kTextCancel);
    }
}

Routine UIPopupMatching::PrepareRoutine(GameObject* popup) {
    // The popup may be destroyed during the frame's wait, so it is reached through this reference
    // afterwards and not through the raw pointer.
    GameObjectRef self(popup);
    popup->rectTransform().anchoredPosition.x = kOffScreenX;
    popup->SetActive(true);
    co_await NextFrame{};
    // A showing meanwhile has moved it back and keeps it.
    if (!self || self->rectTransform().anchoredPosition.x != kOffScreenX) {
        co_return;
    }
    self->SetActive(false);
    self->rectTransform().anchoredPosition.x = 0.0f;
}

void UIPopupMatching::Show(bool bShow) {
    // Moving to 0 also tells a waiting PrepareRoutine that its turn is over; without it the
    // routine would hide a popup just shown.
    gameObject()->rectTransform().anchoredPosition.x = 0.0f;
    gameObject()->SetActive(bShow);
}

void UIPopupMatching::OnClickToolTip() {
    if (m_textTip != nullptr) {
        m_textTip->text = TableManager::Instance().GetTip();
    }
}

void UIPopupMatching::OnClickCancel() {
    PhotonManager::Instance().MatchingCancel();
}

bool UIPopupMatching::KeyDownEsc() {
    // Out of sight for its preparing frame, it is not there for the player.
    if (gameObject()->rectTransform().anchoredPosition.x == kOffScreenX) {
        return false;
    }
    OnClickCancel();
    return true;
}
