/*
 * Adds up stunned time; leaving the state is decided elsewhere.
 */
#include "battle/ActionStateStun.h"

void ActionStateStun::OnUpdate(float fDelta) {
    AddFrameTime(fDelta);
}
