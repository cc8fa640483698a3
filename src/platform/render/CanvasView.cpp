/*
 * Converts between canvas points and target pixels. The constructor turns the viewport into a
 * pixel rectangle once, and both conversions use it with the scale derived from it, which makes
 * them inverses apart from rounding.
 */
#include "platform/render/CanvasView.h"

#include "platform/engine/RectTransform.h"

CanvasView::CanvasView(Vector2 targetSize, Rect viewport) {
    // The viewport's y counts from the bottom of the target; pixel rows count from the top.
    m_pixels.x = viewport.x * targetSize.x;
    m_pixels.width = viewport.width * targetSize.x;
    m_pixels.height = viewport.height * targetSize.y;
    // With y = 0.25 and height = 0.5 on a target 1000 high, the top row is 250.
    m_pixels.y = (1.0f - viewport.y - viewport.height) * targetSize.y;
}

Vector2 CanvasView::pixelsPerPoint() const {
    return {m_pixels.width / RectTransform::kCanvasWidth, m_pixels.height / RectTransform::kCanvasHeight};
}

Vector2 CanvasView::ToPixels(Vector2 canvas) const {
    Vector2 k = pixelsPerPoint();
    return {m_pixels.x + (canvas.x + RectTransform::kCanvasWidth * 0.5f) * k.x,
            m_pixels.y + (RectTransform::kCanvasHeight * 0.5f - canvas.y) * k.y};
}

Vector2 CanvasView::ToCanvas(Vector2 pixel) const {
    Vector2 k = pixelsPerPoint();
    // An empty viewport has no inverse; the canvas centre is returned instead of dividing by zero.
    if (k.x <= 0 || k.y <= 0) {
        return {0, 0};
    }
    return {(pixel.x - m_pixels.x) / k.x - RectTransform::kCanvasWidth * 0.5f,
            RectTransform::kCanvasHeight * 0.5f - (pixel.y - m_pixels.y) / k.y};
}
