/*
 * Advances the first attack, then checks its hit and end times.
 */
#include "battle/ActionStateSkill1.h"

void ActionStateSkill1::OnUpdate(float fDelta) {
    AddFrameTime(fDelta);
    OnUpdateSkillAction(ACTION_STATE::SKILL1);
}
