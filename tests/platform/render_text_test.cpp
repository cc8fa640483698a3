/*
 * Draws text through the Renderer into an offscreen picture and checks it by where the lit pixels
 * lie, by the render cache's counters and by measured sizes. Label hands its text to DrawText,
 * Draw renders the scene and reads it back, and LitBounds turns the pixels into canvas points that
 * can be compared with the label's rectangle. The measuring and fitting tests skip the drawing and
 * ask the Renderer directly.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <string>

#include "EngineFixture.h"
#include "platform/render/Graphic.h"
#include "platform/render/Renderer.h"

namespace {

// The canvas drawn at half its size: one pixel is two canvas points.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

class Label : public Graphic {
public:
    std::string text;
    TextStyle style;
    void Draw(Renderer& renderer, const DrawArea& area) override {
        TextStyle s = style;
        // The colour comes from the Graphic, replacing any set in the style; working on a copy
        // leaves the label's own style unchanged.
        s.color = color;
        renderer.DrawText(text, s, area);
    }
};

// Canvas bounds of the lit pixels of a picture: left, bottom, right, top.
struct Bounds {
    // The bounds start inside out, so the first lit pixel sets all four sides, and right staying
    // below left means that none was found.
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    bool empty() const { return right < left; }
};

Bounds LitBounds(const Picture& p) {
    Bounds b;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // Only red is tested, so a label's colour needs enough red to be seen; the default is
            // expected to be white on a darker ground.
            if (p.At(x, y).r > 0.5f) {
                // Converts pixels to canvas points with the origin at the centre: x 0 gives -540
                // and x 270 gives 0. Rows run downwards while canvas y runs up, so row 0 gives 960
                // and row 480 gives 0.
                float cx = static_cast<float>(x) * 2 - 540;
                float cy = 960 - static_cast<float>(y) * 2;
                b.left = std::min(b.left, cx);
                b.right = std::max(b.right, cx);
                b.bottom = std::min(b.bottom, cy);
                b.top = std::max(b.top, cy);
            }
        }
    }
    return b;
}

class RenderTextTest : public EngineFixture {
protected:
    // A white label 800 by 400 points at the canvas centre.
    Label* MakeLabel(const std::string& text) {
        GameObject* o = GameObject::Create("Label");
        o->rectTransform().sizeDelta = {800, 400};
        auto* label = o->AddComponent<Label>();
        label->text = text;
        label->style.fontSize = 60;
        return label;
    }

    static Picture Draw() {
        // Must come before ReadOffscreen, which returns the picture drawn here. Each call also
        // moves the cache counters.
        Renderer::Instance().DrawSceneOffscreen(kWidth, kHeight);
        return Renderer::Instance().ReadOffscreen();
    }
};

TEST_F(RenderTextTest, RunsAreRenderedOnceAndTintedAfterwards) {
    Label* label = MakeLabel("Spark Duel 스파크");
    // The counters run on across draws, so the test compares differences between snapshots. The
    // first draw renders the run, the recoloured one hits the cache, and only the new text renders
    // again.
    auto before = Renderer::cacheStats();
    Picture first = Draw();
    label->color = {1, 0.5f, 0.5f, 1};
    Draw();
    auto cached = Renderer::cacheStats();
    label->text = "Another run";
    Draw();
    auto changed = Renderer::cacheStats();

    EXPECT_FALSE(LitBounds(first).empty());
    EXPECT_EQ(cached.textRenders - before.textRenders, 1);
    EXPECT_EQ(cached.textHits - before.textHits, 1);
    EXPECT_EQ(changed.textRenders - cached.textRenders, 1);
}

struct AnchorCase {
    const char* name;
    TextStyle::Anchor anchor;
    // -1 towards the left or bottom edge, 0 the middle, 1 the right or top edge.
    int across;
    int up;
};

void PrintTo(const AnchorCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderTextAnchorTest : public RenderTextTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(RenderTextAnchorTest, TheTextSitsWhereItIsAnchored) {
    const auto& c = GetParam();
    MakeLabel("Gold")->style.alignment = c.anchor;

    Bounds b = LitBounds(Draw());

    ASSERT_FALSE(b.empty());
    float midX = (b.left + b.right) / 2;
    float midY = (b.bottom + b.top) / 2;
    // The label spans -400..400 across and -200..200 up; each third belongs to one side.
    auto side = [](float v, float half) { return v < -half / 3 ? -1 : v > half / 3 ? 1 : 0; };
    // With a half width of 400 the middle third ends at about 133 either way, so a midX of -300
    // gives -1 and 50 gives 0. For the height, with half 200, the limit is about 67.
    EXPECT_EQ(side(midX, 400), c.across) << midX;
    EXPECT_EQ(side(midY, 200), c.up) << midY;
    // The 2 points beyond the label's edge allow for one pixel of the half-size picture.
    EXPECT_GE(b.left, -402.0f);
    EXPECT_LE(b.right, 402.0f);
}

using A = TextStyle::Anchor;
INSTANTIATE_TEST_SUITE_P(Anchors, RenderTextAnchorTest,
                         ::testing::Values(AnchorCase{"UpperLeft", A::UpperLeft, -1, 1},
                                           AnchorCase{"MiddleCenter", A::MiddleCenter, 0, 0},
                                           AnchorCase{"LowerRight", A::LowerRight, 1, -1},
                                           AnchorCase{"MiddleLeft", A::MiddleLeft, -1, 0},
                                           AnchorCase{"UpperCenter", A::UpperCenter, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTextTest, WrappedLinesStayInsideAndTruncatedOnesDrop) {
    Label* label = MakeLabel("one two three four five six seven eight nine ten eleven twelve");
    // The label now spans -200..200 across and -100..100 up, too small for all the words at size
    // 60. Both limits below again allow one pixel.
    label->gameObject()->rectTransform().sizeDelta = {400, 200};

    Bounds b = LitBounds(Draw());

    ASSERT_FALSE(b.empty());
    EXPECT_LE(b.right, 202.0f);
    EXPECT_GE(b.bottom, -102.0f) << "lines below the area are not drawn";
}

TEST_F(RenderTextTest, WrappingAddsLines) {
    Renderer& r = Renderer::Instance();
    Vector2 one = r.MeasureText("aaa bbb", 40, false);
    // One point less than the unwrapped width forces a break at the space, so the result should be
    // as tall as the text with a line feed.
    Vector2 two = r.MeasureText("aaa bbb", 40, false, one.x - 1);
    Vector2 fed = r.MeasureText("aaa\nbbb", 40, false);

    EXPECT_GT(one.x, 0);
    EXPECT_LT(two.x, one.x);
    EXPECT_GT(two.y, one.y);
    EXPECT_FLOAT_EQ(fed.y, two.y);
}

struct FitCase {
    const char* name;
    std::string text;
    Vector2 area;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderBestFitTest : public RenderTextTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(RenderBestFitTest, TheLargestSizeThatFits) {
    const auto& c = GetParam();
    TextStyle style;
    style.bestFit = true;
    style.minSize = 10;
    style.maxSize = 80;
    Renderer& r = Renderer::Instance();
    auto fits = [&](int size) {
        // Measured with wrapping at the area's width, so a larger size can fail by height through
        // extra lines as well as by width. The half point absorbs rounding.
        Vector2 m = r.MeasureText(c.text, size, false, c.area.x);
        return m.x <= c.area.x + 0.5f && m.y <= c.area.y + 0.5f;
    };

    int size = r.FitFontSize(c.text, style, c.area);

    ASSERT_GE(size, style.minSize);
    ASSERT_LE(size, style.maxSize);
    // The smallest size is accepted even when it overflows, as "Impossible" does in a 4 by 4 area.
    EXPECT_TRUE(size == style.minSize || fits(size)) << size;
    // Only the next size up is tried, which shows that the result sits at a limit: a result of 30
    // requires that 31 does not fit. At maxSize there is nothing larger to try.
    EXPECT_TRUE(size == style.maxSize || !fits(size + 1)) << size;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RenderBestFitTest,
    ::testing::Values(FitCase{"ShortTextTakesTheLargest", "OK", {600, 200}},
                      FitCase{"LongTextShrinks", "Not enough gold to level up this card", {300, 100}},
                      FitCase{"KoreanShrinks", "골드가 부족합니다 다시 시도해 주세요", {260, 90}},
                      FitCase{"NothingFitsGivesTheSmallest", "Impossible", {4, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
