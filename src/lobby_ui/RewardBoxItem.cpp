/*
 * Plays named animator states on one box model and reports when they end.
 */
#include "lobby_ui/RewardBoxItem.h"

#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"

void RewardBoxItem::Awake() {
    m_aniBox = gameObject()->GetComponent<Animator>();
}

void RewardBoxItem::Play(const std::string& state) {
    if (m_aniBox == nullptr) {
        // Play may come before Awake has run, so the animator is looked up on demand.
        Awake();
    }
    if (m_aniBox != nullptr) {
        m_aniBox->Play(state, 0);
    }
}

bool RewardBoxItem::IsFinished(const char* state) const {
    if (m_aniBox == nullptr) {
        // Without an animator no state counts as finished.
        return false;
    }
    const AnimatorStateInfo info = m_aniBox->GetCurrentAnimatorStateInfo(0);
    return info.IsName(state) && info.normalizedTime >= 1;
}
