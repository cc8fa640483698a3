/*
 * Checks the mapping between window pixels and canvas points when the window does not have the
 * canvas's proportions and bars fill the rest. For each window shape a view is built from the
 * viewport that CameraResolution computes, and points are sent through it in one or both
 * directions. Window points count down from the upper left corner, canvas points up from the
 * centre.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "frame/CameraResolution.h"
#include "platform/render/CanvasView.h"

namespace {

struct LetterboxCase {
    const char* name;
    Vector2 window;
    // Window points (top-left origin) at the canvas's upper-left corner, centre and lower-right corner.
    Vector2 upperLeft;
    Vector2 centre;
    Vector2 lowerRight;
};

void PrintTo(const LetterboxCase& c, std::ostream* os) {
    *os << c.name;
}

// 3:4 is wider than the phone (bars left and right), 9:19.5 narrower (bars above and below).
const LetterboxCase kCases[] = {
    {"9:16", {1080, 1920}, {0, 0}, {540, 960}, {1080, 1920}},
    {"3:4", {900, 1200}, {112.5f, 0}, {450, 600}, {787.5f, 1200}},
    {"9:19.5", {900, 1950}, {0, 175}, {450, 975}, {900, 1775}},
};

class LetterboxTest : public ::testing::TestWithParam<LetterboxCase> {
protected:
    // The viewport keeps 9:16 inside the window. At 900 x 1200 the picture is 1200 * 9 / 16 = 675
    // wide, leaving bars of 112.5 on either side. At 900 x 1950 it is 1600 high, leaving 175 above
    // and below.
    CanvasView View() const {
        const auto& c = GetParam();
        return CanvasView(c.window, CameraResolution::Viewport(c.window.x, c.window.y, Rect{0, 0, 1, 1}));
    }
};

void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

TEST_P(LetterboxTest, WindowPointsLandOnTheCanvas) {
    const auto& c = GetParam();
    CanvasView view = View();
    ExpectNear(view.ToCanvas(c.upperLeft), {-540, 960});
    ExpectNear(view.ToCanvas(c.centre), {0, 0});
    ExpectNear(view.ToCanvas(c.lowerRight), {540, -960});
}

TEST_P(LetterboxTest, CanvasPointsReturnToTheSameWindowPoint) {
    CanvasView view = View();
    // An inner point and two on the canvas's edges, so rounding at the border is covered as well.
    for (Vector2 p : {Vector2{-300, 420}, Vector2{12.5f, -960}, Vector2{540, 0}}) {
        ExpectNear(view.ToCanvas(view.ToPixels(p)), p);
    }
}

TEST_P(LetterboxTest, ThePictureKeepsTheCanvasProportions) {
    // For the 3:4 window both are 0.625: 675 / 1080 across and 1200 / 1920 down.
    Vector2 k = View().pixelsPerPoint();
    EXPECT_NEAR(k.x, k.y, 1e-4f);
}

TEST_P(LetterboxTest, BarsLieOutsideTheCanvas) {
    const auto& c = GetParam();
    CanvasView view = View();
    Vector2 corner = view.ToCanvas({0, 0});
    // The window's corner is in a bar unless the window has the phone's proportions.
    bool bars = c.upperLeft.x > 0 || c.upperLeft.y > 0;
    // The margin of 0.01 keeps rounding in the 9:16 window, whose corner maps to the canvas's own
    // corner, from being taken for a bar. In the 3:4 window the corner lies at -540 - 112.5 /
    // 0.625 = -720.
    EXPECT_EQ(corner.x < -540.01f || corner.y > 960.01f, bars);
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    // Test names may not contain colons or dots, so 9:19.5 becomes Ratio9_19_5.
    for (char& ch : n) {
        ch = (ch == ':' || ch == '.') ? '_' : ch;
    }
    return "Ratio" + n;
});

}  // namespace
