#include "platform/ui/ContentSizeFitter.h"

#include "platform/engine/RectTransform.h"

void ContentSizeFitter::Fit(Vector2 preferred) {
    RectTransform& rt = rectTransform();
    Rect parent = rt.parentRect();
    // The size beyond the anchors' span that gives the preferred size.
    if (horizontalFit == FitMode::PreferredSize) {
        rt.sizeDelta.x = preferred.x - parent.width * (rt.anchorMax.x - rt.anchorMin.x);
    }
    if (verticalFit == FitMode::PreferredSize) {
        rt.sizeDelta.y = preferred.y - parent.height * (rt.anchorMax.y - rt.anchorMin.y);
    }
}
