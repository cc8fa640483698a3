#pragma once

#include <string>

#include "frame/GameEnums.h"

class Animator;
class Toggle;

// One lobby tab: its toggle, which the page view switches, and the animation that raises or
// lowers it.
class PaginationInfo {
public:
    PaginationInfo(Toggle* toggle, Animator* animator) : m_cToggle(toggle), m_cAnimator(animator) {}

    // Enters the state and plays its animation.
    void SetState(PAGINATION_STATE eState);
    // True when the current animation is `state` and has played to its end.
    bool Finished(const std::string& state) const;

    PAGINATION_STATE m_eState = PAGINATION_STATE::OFF_IDLE;
    Toggle* m_cToggle = nullptr;
    Animator* m_cAnimator = nullptr;
};
