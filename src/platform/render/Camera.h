#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Rect.h"

// The view that draws the canvas; `rect` is its viewport in fractions of the window.
class Camera : public Component {
public:
    Rect rect{0, 0, 1, 1};
};
