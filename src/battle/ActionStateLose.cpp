/*
 * Only counts time; the losing pose never ends itself.
 */
#include "battle/ActionStateLose.h"

void ActionStateLose::OnUpdate() {
    AddFrameTime();
}
