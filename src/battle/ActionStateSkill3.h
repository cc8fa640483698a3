#pragma once

#include "battle/ActionStateBase.h"

// The third attack motion, played by action cards.
class ActionStateSkill3 : public ActionStateBase {
public:
    void OnUpdate(float fDelta) override;
};
