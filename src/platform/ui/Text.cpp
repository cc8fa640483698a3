/*
 * Passes the text and its style to the renderer, which does the fitting, measuring and painting.
 */
#include "platform/ui/Text.h"

#include "platform/engine/RectTransform.h"

TextStyle Text::Style() const {
    TextStyle style;
    style.fontSize = fontSize;
    style.bold = bold;
    style.color = color;
    style.alignment = alignment;
    style.wrap = wrap;
    style.truncate = truncate;
    style.lineSpacing = lineSpacing;
    style.bestFit = bestFit;
    style.minSize = minSize;
    style.maxSize = maxSize;
    return style;
}

int Text::drawnFontSize() const {
    if (!bestFit) {
        return fontSize;
    }
    // The fit is worked out anew on each call, so it follows changes to the text or the rectangle.
    Rect r = rectTransform().rect();
    return Renderer::Instance().FitFontSize(text, Style(), {r.width, r.height});
}

Vector2 Text::preferredSize() const {
    // Without wrapping the width passed is 0, so the rectangle has no influence. Best fit is not
    // considered either: the measure uses fontSize.
    float wrapWidth = wrap ? rectTransform().rect().width : 0;
    return Renderer::Instance().MeasureText(text, fontSize, bold, wrapWidth, lineSpacing);
}

void Text::Draw(Renderer& renderer, const DrawArea& area) {
    if (!text.empty()) {
        renderer.DrawText(text, Style(), area);
    }
}
