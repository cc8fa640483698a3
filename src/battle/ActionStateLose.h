#pragma once

#include "battle/ActionStateBase.h"

// The loser's pose at the end of a battle.
class ActionStateLose : public ActionStateBase {
public:
    void OnUpdate(float fDelta) override;
};
