#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Rect.h"

// Letterboxes the camera on the same object to a 9:16 picture when the object is created.
class CameraResolution : public Component {
public:
    void Awake() override;

    // The viewport for a screen of this size: bars above and below on narrower screens, left and
    // right on wider ones; the other two values of `current` are kept.
    static Rect Viewport(float screenWidth, float screenHeight, Rect current);
};
