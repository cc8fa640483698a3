#pragma once

#include "platform/engine/Component.h"
#include "platform/render/ClipArea.h"

// Clips the drawing of its object's children to the object's rectangle, and the pointer: a
// point outside it reaches none of them (the viewport of a scroll view).
class Mask : public Component, public ClipArea {
public:
    bool clipsChildren() const override { return isActiveAndEnabled(); }
};
