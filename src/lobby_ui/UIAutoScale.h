#pragma once

#include "platform/engine/Component.h"

class GameObject;

// Enlarges a UI subtree once, when it starts: positions, sizes (except those of exactly 100
// points, which follow their parent), text sizes and grid cells grow by m_fScale.
class UIAutoScale : public Component {
public:
    float m_fScale = 1.5f;

    void Start() override;

private:
    void ScaleNode(GameObject& node) const;
};
