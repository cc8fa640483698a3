/*
 * Advances the clock first, then checks SKILL1's hit and end.
 */
#include "battle/ActionStateSkill1.h"

void ActionStateSkill1::OnUpdate() {
    AddFrameTime();
    OnUpdateSkillAction(ACTION_STATE::SKILL1);
}
