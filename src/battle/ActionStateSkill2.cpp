/*
 * Advances the clock first, then checks SKILL2's hit and end.
 */
#include "battle/ActionStateSkill2.h"

void ActionStateSkill2::OnUpdate() {
    AddFrameTime();
    OnUpdateSkillAction(ACTION_STATE::SKILL2);
}
