/*
 * Adds up idle time; this state never ends by itself.
 */
#include "battle/ActionStateIdle.h"

void ActionStateIdle::OnUpdate(float fDelta) {
    AddFrameTime(fDelta);
}
