#pragma once

#include "battle/ActionStateBase.h"

// Flinching from a hit; back to idle after a fixed time, drawn or not, so the gauges of every
// client wait alike. The characters' damage clips are as long.
class ActionStateDamage : public ActionStateBase {
public:
    static constexpr float kLength = 0.5f;

    void OnUpdate(float fDelta) override;
};
