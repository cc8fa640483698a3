#pragma once

#include "battle/ActionStateBase.h"

// The winner's pose at the end of a battle.
class ActionStateWin : public ActionStateBase {
public:
    void OnUpdate(float fDelta) override;
};
