/*
 * Only counts time; idling never ends by itself.
 */
#include "battle/ActionStateIdle.h"

void ActionStateIdle::OnUpdate() {
    AddFrameTime();
}
