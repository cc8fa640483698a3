/*
 * Hands the public settings to the renderer as a fresh ImageStyle on each draw, so a changed field
 * shows at the next one.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/engine/RectTransform.h"

void Image::SetFillAmount(float amount) {
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!sprite) {
        return;
    }
    Vector2 size = Renderer::Instance().SpriteSize(*sprite);
    RectTransform& rt = rectTransform();
    // With both anchors at one point, sizeDelta is the whole size and not a difference from the
    // parent's.
    rt.anchorMax = rt.anchorMin;
    rt.sizeDelta = size;
}

void Image::Draw(Renderer& renderer, const DrawArea& area) {
    ImageStyle style;
    style.sprite = sprite;
    style.color = color;
    style.type = type;
    style.fillMethod = fillMethod;
    style.fillOrigin = fillOrigin;
    style.fillAmount = m_fillAmount;
    style.fillClockwise = fillClockwise;
    style.border = border;
    style.preserveAspect = preserveAspect;
    renderer.DrawImage(style, area);
}
