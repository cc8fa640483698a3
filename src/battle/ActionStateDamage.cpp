/*
 * Ends a flinch by the animation when there is one, and by the state's own clock otherwise.
 */
#include "battle/ActionStateDamage.h"

#include "battle/Player.h"
#include "frame/GameDefine.h"
#include "platform/anim/Animator.h"

void ActionStateDamage::OnUpdate() {
    AddFrameTime();
    bool ended = false;
    if (const Animator* animator = m_cPlayer->GetActionState().GetAnimator()) {
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        // The hash test keeps another clip's progress from ending the flinch; a normalized time of
        // 1 is one full play.
        ended = info.fullPathHash == GameDefine::m_nAniHashDamage && info.normalizedTime >= 1.0f;
    } else {
        ended = m_fTime >= kLengthWithoutAnimator;
    }
    if (ended) {
        m_cPlayer->PlayAction(ACTION_STATE::IDLE, -1, -1);
    }
}
