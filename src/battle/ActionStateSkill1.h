/*
 * Declares the first attack state, which overrides just the frame update.
 */
#pragma once

#include "battle/ActionStateBase.h"

// The normal attack.
class ActionStateSkill1 : public ActionStateBase {
public:
    void OnUpdate(float fDelta) override;
};
