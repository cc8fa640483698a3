/*
 * Only counts time; the winning pose never ends itself.
 */
#include "battle/ActionStateWin.h"

void ActionStateWin::OnUpdate() {
    AddFrameTime();
}
