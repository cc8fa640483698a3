#pragma once

#include "battle/ActionStateBase.h"

// Stunned: ends only when the stun entry leaves the buff list.
class ActionStateStun : public ActionStateBase {
public:
    void OnUpdate(float fDelta) override;
};
