/*
 * Adds Speed times the frame time to the angle of the chosen axis, then applies all three angles
 * with the scale read in Start.
 */
#include "lobby_ui/RotationObject.h"

#include "lobby_ui/EulerAngles.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Time.h"

void RotationObject::Start() {
    m_vecAngles = Vector3{0, 0, rectTransform().localRotation};
    m_vecBaseScale = rectTransform().localScale;
}

void RotationObject::Update() {
    const float step = Speed * Time::deltaTime();
    switch (Axis) {
        case ROTATION_OBJECT_TYPE::X:
            m_vecAngles.x += step;
            break;
        case ROTATION_OBJECT_TYPE::Y:
            m_vecAngles.y += step;
            break;
        case ROTATION_OBJECT_TYPE::Z:
            m_vecAngles.z += step;
            break;
        // A value outside the three axes leaves the transform untouched for this frame.
        default:
            return;
    }
    ApplyEulerAngles(rectTransform(), m_vecAngles, m_vecBaseScale);
}
