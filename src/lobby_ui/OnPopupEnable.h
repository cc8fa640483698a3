#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

// The entrance of a popup panel: each time it is shown it grows in from 0.6, overshoots a
// little and settles, and two frames later the popup sound plays.
class OnPopupEnable : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine PlaySound();

    Vector3 m_vecBaseScale{1, 1, 1};
};
