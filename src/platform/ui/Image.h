#pragma once

#include <array>

#include "platform/render/Graphic.h"

class Sprite;

// Paints a sprite, or a plain colour without one, over its rectangle; filled images show only
// a part of it (gauges, cooldown wheels).
class Image : public Graphic {
public:
    using Type = ImageStyle::Type;
    using FillMethod = ImageStyle::FillMethod;

    const Sprite* sprite = nullptr;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    std::array<float, 4> border{0, 0, 0, 0};

    float fillAmount() const { return m_fillAmount; }
    // Kept between 0 and 1.
    void SetFillAmount(float amount);
    // Sizes the rectangle to the sprite's own size.
    void SetNativeSize();

    void Draw(Renderer& renderer, const DrawArea& area) override;

private:
    float m_fillAmount = 1;
};
