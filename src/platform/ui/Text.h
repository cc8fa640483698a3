#pragma once

#include <string>

#include "platform/render/Graphic.h"

// Paints a text in its rectangle: size, colour, alignment, wrapping, and best fit, which picks
// the largest size between a minimum and a maximum at which the text fits.
class Text : public Graphic {
public:
    using Anchor = TextStyle::Anchor;

    std::string text;
    int fontSize = 30;
    bool bold = false;
    Anchor alignment = Anchor::UpperLeft;
    bool wrap = true;
    bool truncate = true;
    float lineSpacing = 1;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;

    // The size the text is drawn at now: the font size, or the best-fit size for the rectangle.
    int drawnFontSize() const;
    // Width and height of the text at its font size, wrapped at the rectangle's width if it wraps.
    Vector2 preferredSize() const;

    void Draw(Renderer& renderer, const DrawArea& area) override;

private:
    TextStyle Style() const;
};
