/*
 * Adds an animator, a press effect and a display state to the base card. The public methods that
 * change the card call Init first, so they work in whatever order they are called, and the lookups
 * run once. The animator is optional: without an active one, SetState only records the state and
 * IsAnimationDone answers true, so a caller waiting for the end is not held up.
 */
#include "lobby_ui/Slot_Card.h"

#include "lobby_ui/OnClickButton.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Text.h"

void Slot_Card::Init() {
    if (m_bInit) {
        return;
    }
    m_bInit = true;
    CardBase::Init();
    m_cAnimator = gameObject()->GetComponent<Animator>();
    m_cOnClickButton = gameObject()->GetComponent<OnClickButton>();
    m_bMiniIcon = true;
}

void Slot_Card::Reset(UserCard* card) {
    Init();
    CardBase::Reset(card);
}

void Slot_Card::ShowPuzzle(bool show) {
    Init();
    if (m_goPuzzle == nullptr) {
        return;
    }
    // Hiding the pieces also stops the animator, so a later SetState plays nothing until they are
    // shown again.
    if (m_cAnimator != nullptr) {
        m_cAnimator->SetEnabled(show);
    }
    m_goPuzzle->SetActive(show);
}

void Slot_Card::ShowName(bool show) {
    Init();
    if (m_textName != nullptr) {
        m_textName->gameObject()->SetActive(show);
    }
}

void Slot_Card::SetState(SLOT_CARD_STATE state, const char* animation) {
    Init();
    m_eState = state;
    if (m_cAnimator != nullptr && m_cAnimator->isActiveAndEnabled()) {
        m_cAnimator->Play(animation, 0);
    }
}

bool Slot_Card::IsAnimationDone(const char* name) const {
    if (m_cAnimator == nullptr || !m_cAnimator->isActiveAndEnabled()) {
        // Nothing animates the card: its animation counts as ended at once.
        return true;
    }
    AnimatorStateInfo info = m_cAnimator->GetCurrentAnimatorStateInfo(0);
    // A normalizedTime of 1.0 is one full pass of the state; 0.5 is halfway.
    return info.IsName(name) && info.normalizedTime >= 1.0f;
}

void Slot_Card::PlayClickEffect() {
    Init();
    if (m_cOnClickButton != nullptr && m_cOnClickButton->isActiveAndEnabled()) {
        PointerEventData click;
        m_cOnClickButton->OnPointerClick(click);
    }
}
