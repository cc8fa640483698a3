#pragma once

#include "battle/ActionStateBase.h"

// Flinching from a hit; back to idle when the damage clip has played through.
class ActionStateDamage : public ActionStateBase {
public:
    // How long the flinch lasts when the fighter has no animator to ask (a headless battle). Agrees
    // with the length of the characters' damage clips.
    static constexpr float kLengthWithoutAnimator = 0.5f;

    void OnUpdate() override;
};
