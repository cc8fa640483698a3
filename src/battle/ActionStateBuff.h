#pragma once

#include "battle/ActionStateBase.h"

// The buff motion, played by buff cards.
class ActionStateBuff : public ActionStateBase {
public:
    void OnUpdate(float fDelta) override;
};
