/*
 * Advances the third attack, then checks its hit and end times.
 */
#include "battle/ActionStateSkill3.h"

void ActionStateSkill3::OnUpdate(float fDelta) {
    AddFrameTime(fDelta);
    OnUpdateSkillAction(ACTION_STATE::SKILL3);
}
