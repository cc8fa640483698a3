#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector.h"
#include "platform/render/CanvasView.h"

class GameObject;
class RenderTarget;
class Sprite;

// Where a graphic lands this frame: its rectangle in its own space and the canvas positions of
// that rectangle's corners, through every parent's placement.
struct DrawArea {
    // The object's own rectangle (pivot at the origin) and its scale on the canvas.
    Rect local;
    Vector2 scale{1, 1};
    // Lower-left, lower-right, upper-right, upper-left, in canvas points.
    std::array<Vector2, 4> corners;
    // Product of the alpha groups on the object and above it.
    float alpha = 1;

    // Canvas point at fractions (u across, v up) of the rectangle.
    Vector2 At(float u, float v) const {
        return corners[0] + (corners[1] - corners[0]) * u + (corners[3] - corners[0]) * v;
    }
};

// How an image paints its area.
struct ImageStyle {
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    // The picture; none paints a plain colour.
    const Sprite* sprite = nullptr;
    Color color;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    // Sliced: the corners that keep their size, in the sprite's own units (left, bottom, right, top).
    std::array<float, 4> border{0, 0, 0, 0};
    // Simple and filled: the sprite keeps its proportions inside the area.
    bool preserveAspect = false;
};

// How a text paints its area.
struct TextStyle {
    enum class Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    int fontSize = 30;
    bool bold = false;
    Color color;
    Anchor alignment = Anchor::UpperLeft;
    // Lines break at the area's width; otherwise a line runs past it.
    bool wrap = true;
    // Lines below the area are dropped; otherwise they run past it.
    bool truncate = true;
    float lineSpacing = 1;
    // The largest size from maxSize down to minSize at which the text fits the area.
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
};

// Pixels read back from an off-screen drawing: RGBA, 8 bits each, the top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Color At(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
};

// Paints the canvas: 1080 by 1920 points, origin at its centre, y up. Graphics call the
// primitives during the draw walk; the window or an off-screen picture receives the result.
class Renderer {
public:
    static Renderer& Instance();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Primitives, for graphics inside Draw. Outside a drawing they do nothing.
    void DrawImage(const ImageStyle& style, const DrawArea& area);
    void DrawText(std::string_view text, const TextStyle& style, const DrawArea& area);
    // Clips the drawing that follows to the area's upright bounds, within the clip already set.
    void PushClip(const DrawArea& area);
    void PopClip();

    // Measuring, in canvas points. A sprite's own size is that of its SVG file (zero when it cannot
    // be read). A text measures its widest line and its lines' height; wrapWidth 0 does not wrap.
    Vector2 SpriteSize(const Sprite& sprite);
    Vector2 MeasureText(std::string_view text, int fontSize, bool bold, float wrapWidth = 0,
                        float lineSpacing = 1);
    // The size a best-fit text is drawn at in an area of this size.
    int FitFontSize(std::string_view text, const TextStyle& style, Vector2 size);

    // Walks the scene and paints it into a target through a camera viewport (fractions of the
    // target, y from the bottom); the window does this every frame.
    void DrawScene(RenderTarget& target, Rect viewport);
    // Paints the scene into an off-screen picture of this size, the whole canvas in it.
    void DrawSceneOffscreen(int width, int height);
    Picture ReadOffscreen() const;
    // Paints the canvas at its full size and saves it as a PNG file.
    bool SaveScreenshot(const std::filesystem::path& file, std::string* error);

    // The Noto CJK font is found under the system's font folder unless the "font" setting names a
    // file ("font_bold" for bold); a missing font is logged once and texts are not drawn.
    static std::filesystem::path FontFile(bool bold);

    // How often rasterised sprites and text runs were made or found in their caches.
    struct CacheStats {
        int64_t spriteRasters = 0;
        int64_t spriteHits = 0;
        int64_t textRenders = 0;
        int64_t textHits = 0;
    };
    static CacheStats cacheStats();

private:
    Renderer();
    void Walk(const GameObject& object, float alpha);
    static DrawArea AreaOf(const GameObject& object, float alpha);
    // Corners of an area in target pixels.
    std::array<Vector2, 4> ToPixels(const DrawArea& area) const;
    void SetClip();
    // The target is cleared before its first draw, unless that draw covers all of it.
    void ClearUnlessCovered(bool covered);
    // Whether primitives paint now: inside a drawing, with some of the clip left.
    bool Drawing() const;

    RenderTarget* m_current = nullptr;
    std::optional<CanvasView> m_view;
    // Upright clip rectangles in target pixels; the first is the viewport.
    std::vector<Rect> m_clips;
    std::unique_ptr<RenderTarget> m_offscreen;
    bool m_clearPending = false;
};
