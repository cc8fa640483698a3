#pragma once

#include "platform/engine/Rect.h"
#include "platform/engine/Vector.h"

// Maps the canvas onto a target of some pixel size through a camera viewport (fractions of the
// target, y from the bottom), and target pixels back to canvas points.
class CanvasView {
public:
    CanvasView(Vector2 targetSize, Rect viewport);

    // Target pixel (origin top-left, y down) of a canvas point (origin at the centre, y up).
    Vector2 ToPixels(Vector2 canvas) const;
    Vector2 ToCanvas(Vector2 pixel) const;
    // Target pixels per canvas point, across and up.
    Vector2 pixelsPerPoint() const;
    // The viewport in target pixels, origin top-left.
    Rect pixelViewport() const { return m_pixels; }

private:
    Rect m_pixels;
};
