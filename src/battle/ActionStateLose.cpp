/*
 * Adds up time in the losing pose, without ending it.
 */
#include "battle/ActionStateLose.h"

void ActionStateLose::OnUpdate(float fDelta) {
    AddFrameTime(fDelta);
}
