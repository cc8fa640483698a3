#pragma once

#include "battle/ActionStateBase.h"

// The second attack motion, played by action cards.
class ActionStateSkill2 : public ActionStateBase {
public:
    void OnUpdate(float fDelta) override;
};
