#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/render/Renderer.h"

// A component that paints its object's rectangle. The draw walk calls Draw for every enabled
// graphic on an active object, parents before children and earlier siblings before later ones.
class Graphic : public Component {
public:
    // Tint of what the graphic paints; its alpha is multiplied by the area's alpha.
    Color color = Color::white();
    // Whether pointer events stop at this graphic.
    bool raycastTarget = true;

    virtual void Draw(Renderer& renderer, const DrawArea& area) = 0;
};
