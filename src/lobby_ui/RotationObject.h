#pragma once

#include "frame/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

// Turns its object about one axis at Speed degrees a second (the busy spinner turns about Z).
class RotationObject : public Component {
public:
    ROTATION_OBJECT_TYPE Axis = ROTATION_OBJECT_TYPE::X;
    float Speed = 100.0f;

    void Start() override;
    void Update() override;

private:
    Vector3 m_vecAngles;
    Vector3 m_vecBaseScale{1, 1, 1};
};
