/*
 * Adds up time in the winning pose, without ending it.
 */
#include "battle/ActionStateWin.h"

void ActionStateWin::OnUpdate(float fDelta) {
    AddFrameTime(fDelta);
}
