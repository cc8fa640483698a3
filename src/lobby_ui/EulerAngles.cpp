#include "lobby_ui/EulerAngles.h"

#include <cmath>
#include <numbers>

#include "platform/engine/RectTransform.h"

void ApplyEulerAngles(RectTransform& rect, Vector3 angles, Vector3 baseScale) {
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    rect.localRotation = angles.z;
    // A turn in the picture alone leaves the scale to others (press and entrance effects).
    if (angles.x == 0.0f && angles.y == 0.0f) {
        return;
    }
    rect.localScale = Vector3{baseScale.x * std::cos(angles.y * kRadians),
                              baseScale.y * std::cos(angles.x * kRadians), baseScale.z};
}
