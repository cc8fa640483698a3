#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

// Sizes its object to the preferred size of the layout on the same object (a grid's content
// grows with its cells, so a scroll view can scroll through all of them).
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Applies `preferred` on the axes that fit; the layout calls this before it places cells.
    void Fit(Vector2 preferred);
};
