#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

// Turns its object about the Y axis at 100 degrees a second.
class Rotate : public Component {
public:
    static constexpr float kSpeed = 100.0f;

    void Start() override;
    void Update() override;

private:
    Vector3 m_vecAngles;
    Vector3 m_vecBaseScale{1, 1, 1};
};
