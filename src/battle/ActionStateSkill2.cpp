/*
 * Advances the second attack, then checks its hit and end times.
 */
#include "battle/ActionStateSkill2.h"

void ActionStateSkill2::OnUpdate(float fDelta) {
    AddFrameTime(fDelta);
    OnUpdateSkillAction(ACTION_STATE::SKILL2);
}
