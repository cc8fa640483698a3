/*
 * Polls layer 0 for a finished state: the name must match and normalized time must reach 1.
 */
#include "battle_ui/AnimatorPlayed.h"

#include "platform/anim/Animator.h"

bool AnimatorPlayed(const Animator* animator, const std::string& state) {
    if (animator == nullptr) {
        return true;
    }
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    return info.IsName(state) && info.normalizedTime >= 1.0f;
}
