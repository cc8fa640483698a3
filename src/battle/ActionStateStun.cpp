/*
 * Only counts time; leaving the stun is decided elsewhere.
 */
#include "battle/ActionStateStun.h"

void ActionStateStun::OnUpdate() {
    AddFrameTime();
}
