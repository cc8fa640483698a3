/*
 * Advances the buff motion, then checks its hit and end times.
 */
#include "battle/ActionStateBuff.h"

void ActionStateBuff::OnUpdate(float fDelta) {
    AddFrameTime(fDelta);
    OnUpdateSkillAction(ACTION_STATE::BUFF);
}
