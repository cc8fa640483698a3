#pragma once

#include "lobby_ui/UIMessage.h"

// The system message: the same widget as UIMessage on its own template, so a system notice and
// a battle hint can show at the same time.
class UIMessageSystem : public UIMessage {};
