/*
 * Advances the buff motion's clock, then runs the shared hit and end timing.
 */
#include "battle/ActionStateBuff.h"

void ActionStateBuff::OnUpdate() {
    AddFrameTime();
    OnUpdateSkillAction(ACTION_STATE::BUFF);
}
