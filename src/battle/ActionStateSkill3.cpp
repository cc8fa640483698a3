/*
 * Advances the clock first, then checks SKILL3's hit and end.
 */
#include "battle/ActionStateSkill3.h"

void ActionStateSkill3::OnUpdate() {
    AddFrameTime();
    OnUpdateSkillAction(ACTION_STATE::SKILL3);
}
