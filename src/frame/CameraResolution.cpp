/*
 * Divides the screen's aspect ratio by 9/16 and shrinks one side of the viewport to fit, centred.
 */
#include "frame/CameraResolution.h"

#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"

Rect CameraResolution::Viewport(float screenWidth, float screenHeight, Rect current) {
    float r = (screenWidth / screenHeight) / 0.5625f;
    Rect rect = current;
    // A 1080 by 2400 screen gives r = 0.45 / 0.5625 = 0.8, so height 0.8 and y 0.1.
    if (r < 1.0f) {
        rect.height = r;
        rect.y = (1.0f - r) * 0.5f;
    } else {
        rect.width = 1.0f / r;
        rect.x = (1.0f - 1.0f / r) * 0.5f;
    }
    return rect;
}

void CameraResolution::Awake() {
    if (Camera* camera = GetComponent<Camera>()) {
        camera->rect =
            Viewport(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), camera->rect);
    }
}
