/*
 * Keeps a tab's state and plays the animation that goes with it.
 */
#include "lobby_ui/PaginationInfo.h"

#include <string>

#include "frame/GameDefine.h"
#include "platform/anim/Animator.h"

void PaginationInfo::SetState(PAGINATION_STATE eState) {
    // Stored before the animator check, so a tab without an animator still tracks its state.
    m_eState = eState;
    if (m_cAnimator == nullptr) {
        return;
    }
    switch (eState) {
        case PAGINATION_STATE::OFF:
            m_cAnimator->Play(GameDefine::m_strPaginationOff);
            break;
        case PAGINATION_STATE::OFF_IDLE:
            m_cAnimator->Play(GameDefine::m_strPaginationOffIdle);
            break;
        case PAGINATION_STATE::ON:
            m_cAnimator->Play(GameDefine::m_strPaginationOn);
            break;
        case PAGINATION_STATE::ON_IDLE:
            m_cAnimator->Play(GameDefine::m_strPaginationOnIdle);
            break;
        default:
            break;
    }
}

bool PaginationInfo::Finished(const std::string& state) const {
    if (m_cAnimator == nullptr) {
        // With nothing to play there is nothing to wait for, so a caller polling for the end is
        // not held up.
        return true;
    }
    const AnimatorStateInfo info = m_cAnimator->GetCurrentAnimatorStateInfo(0);
    // The name is compared as well, since a different animation at its end must not count; a
    // normalized time of 1 is one full pass.
    return info.IsName(state) && info.normalizedTime >= 1.0f;
}
