#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/render/PixelCanvas.h"
#include "platform/render/PixelImage.h"

namespace {

struct Rgba {
    int r, g, b, a;
};

// A surface of one colour, freed with the test.
struct Surface {
    SDL_Surface* s;
    Surface(int w, int h, Rgba fill)
        : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_FillRect(s, nullptr,
                     SDL_MapRGBA(s->format, static_cast<Uint8>(fill.r), static_cast<Uint8>(fill.g),
                                 static_cast<Uint8>(fill.b), static_cast<Uint8>(fill.a)));
    }
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    Rgba At(int x, int y) const {
        Uint8 r, g, b, a;
        const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }
};

// A picture of one colour (straight alpha, as pictures are read).
std::unique_ptr<PixelImage> Picture(int w, int h, Rgba colour) {
    Surface s(w, h, colour);
    SDL_Surface* copy = SDL_DuplicateSurface(s.s);
    return PixelImage::FromSurface(copy);
}

void ExpectNear(Rgba actual, Rgba expected, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(actual.r, expected.r, 1);
    EXPECT_NEAR(actual.g, expected.g, 1);
    EXPECT_NEAR(actual.b, expected.b, 1);
}

// A picture laid over a blue canvas: colour times tint, its alpha times the tint's, over what is
// below. Seven pixels wide, so that both the four-at-a-time loop and the one-by-one rest run.
struct BlendCase {
    const char* name;
    Rgba picture;
    SDL_Color tint;
    bool blend;
    Rgba expected;
};

void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name;
}

class PixelCanvasBlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(PixelCanvasBlendTest, CopiesBlendAndTintLikeStraightAlpha) {
    const BlendCase& c = GetParam();
    constexpr int kWide = 7;
    Surface target(kWide, 2, {0, 0, 255, 255});
    PixelCanvas canvas(target.s);
    auto picture = Picture(kWide, 1, c.picture);

    canvas.Copy(*picture, {0, 0, kWide, 1}, 0, 0, c.tint, c.blend);

    for (int x = 0; x < kWide; ++x) {
        ExpectNear(target.At(x, 0), c.expected, "pixel " + std::to_string(x));
    }
    ExpectNear(target.At(0, 1), {0, 0, 255, 255}, "the row below");
}

INSTANTIATE_TEST_SUITE_P(
    Copies, PixelCanvasBlendTest,
    ::testing::Values(
        BlendCase{"OpaqueCovers", {255, 0, 0, 255}, {255, 255, 255, 255}, true, {255, 0, 0, 255}},
        BlendCase{"HalfAlphaMixes", {255, 0, 0, 128}, {255, 255, 255, 255}, true, {128, 0, 127, 255}},
        BlendCase{"ClearLeavesBelow", {255, 0, 0, 0}, {255, 255, 255, 255}, true, {0, 0, 255, 255}},
        BlendCase{"TintMultiplies", {255, 255, 255, 255}, {128, 255, 0, 255}, true, {128, 255, 0, 255}},
        BlendCase{"TintAlphaFades", {255, 0, 0, 255}, {255, 255, 255, 128}, true, {128, 0, 127, 255}},
        BlendCase{"BothAlphasMultiply", {255, 0, 0, 128}, {255, 255, 255, 128}, true, {64, 0, 191, 255}},
        BlendCase{"ReplaceTakesTint", {255, 255, 255, 255}, {0, 128, 0, 255}, false, {0, 128, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PixelCanvasTest, FillsCutToWholePixelsAndBlend) {
    Surface target(6, 3, {0, 0, 0, 255});
    PixelCanvas canvas(target.s);

    // Corner and size cut to whole pixels, at least one pixel high: x 1 and 2 of row 0.
    canvas.Fill({1.7f, 0.2f, 2.9f, 0.5f}, {255, 0, 0, 255}, false);
    canvas.Fill({0, 2, 6, 1}, {0, 255, 0, 128}, true);

    ExpectNear(target.At(0, 0), {0, 0, 0, 255}, "left of the fill");
    ExpectNear(target.At(1, 0), {255, 0, 0, 255}, "first filled");
    ExpectNear(target.At(2, 0), {255, 0, 0, 255}, "last filled");
    ExpectNear(target.At(3, 0), {0, 0, 0, 255}, "right of the fill");
    ExpectNear(target.At(1, 1), {0, 0, 0, 255}, "below the fill");
    for (int x = 0; x < 6; ++x) {
        ExpectNear(target.At(x, 2), {0, 128, 0, 255}, "blended fill " + std::to_string(x));
    }
}

// Nothing lands outside the clip, whatever draws: a copy, a fill or triangles.
TEST(PixelCanvasTest, EveryDrawStaysInsideTheClip) {
    Surface target(20, 20, {0, 0, 0, 255});
    PixelCanvas canvas(target.s);
    auto picture = Picture(20, 20, {255, 255, 255, 255});
    const SDL_Rect clip{5, 6, 7, 8};
    canvas.SetClip(&clip);

    canvas.Copy(*picture, {0, 0, 20, 20}, 0, 0, {255, 0, 0, 255}, true);
    canvas.Fill({0, 0, 20, 20}, {0, 255, 0, 128}, true);
    const SDL_Vertex corners[4] = {{{-5, -5}, {0, 0, 255, 128}, {0, 0}},
                                   {{25, -5}, {0, 0, 255, 128}, {1, 0}},
                                   {{25, 25}, {0, 0, 255, 128}, {1, 1}},
                                   {{-5, 25}, {0, 0, 255, 128}, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    canvas.Triangles(picture.get(), corners, indices, 6);

    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 5 && x < 12 && y >= 6 && y < 14;
            const Rgba seen = target.At(x, y);
            ASSERT_EQ(seen.r + seen.g + seen.b > 0, inside) << x << "," << y;
        }
    }
}

// A turned picture is two triangles sharing a diagonal: each pixel whose centre lies inside the
// turned square is blended exactly once, so a half-transparent square shows no seam of double
// alpha and no gap, at any angle.
struct TurnCase {
    const char* name;
    double degrees;
    // Where the square's centre lies, to move its edges across pixel centres.
    float cx, cy;
};

void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.name;
}

class PixelCanvasTurnTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(PixelCanvasTurnTest, TrianglesOfAQuadCoverEachPixelOnce) {
    const TurnCase& c = GetParam();
    constexpr int kSize = 64;
    constexpr float kHalf = 20;
    Surface target(kSize, kSize, {0, 0, 0, 255});
    PixelCanvas canvas(target.s);
    const double a = c.degrees * M_PI / 180;
    const auto corner = [&](float du, float dv) {
        return SDL_FPoint{c.cx + static_cast<float>(du * std::cos(a) - dv * std::sin(a)),
                          c.cy + static_cast<float>(du * std::sin(a) + dv * std::cos(a))};
    };
    const SDL_Color half{255, 255, 255, 128};
    const SDL_Vertex quad[4] = {{corner(-kHalf, -kHalf), half, {0, 0}},
                                {corner(kHalf, -kHalf), half, {1, 0}},
                                {corner(kHalf, kHalf), half, {1, 1}},
                                {corner(-kHalf, kHalf), half, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};

    canvas.Triangles(nullptr, quad, indices, 6);

    int covered = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int r = target.At(x, y).r;
            ASSERT_TRUE(r == 0 || r == 128)
                << "blended " << (r > 128 ? "twice" : "oddly") << " at " << x << "," << y;
            covered += r == 128;
            // Centre in the square's own axes: well inside must be covered.
            const double px = x + 0.5 - c.cx;
            const double py = y + 0.5 - c.cy;
            const double u = px * std::cos(a) + py * std::sin(a);
            const double v = -px * std::sin(a) + py * std::cos(a);
            if (std::abs(u) < kHalf - 0.01 && std::abs(v) < kHalf - 0.01) {
                ASSERT_EQ(r, 128) << "gap at " << x << "," << y;
            }
        }
    }
    // The centres covered make the square's area, give or take a part of its rim.
    EXPECT_NEAR(covered, 4 * kHalf * kHalf, 4 * kHalf);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, PixelCanvasTurnTest,
    ::testing::Values(TurnCase{"Upright", 0, 32, 32}, TurnCase{"UprightOnCentres", 0, 32.5f, 32.5f},
                      TurnCase{"Slight", 3, 32.2f, 31.7f}, TurnCase{"Thirty", 30, 32, 32},
                      TurnCase{"Diagonal", 45, 32.5f, 32}, TurnCase{"Quarter", 90, 31.5f, 32.5f},
                      TurnCase{"Backwards", -117, 32.3f, 32.6f}),
    [](const auto& info) { return std::string(info.param.name); });

// Each pixel shows the texel under its centre: a picture turned a quarter shows its left half on top.
TEST(PixelCanvasTest, TrianglesMapThePictureOntoTheTurnedQuad) {
    Surface left(2, 1, {255, 0, 0, 255});
    SDL_Rect right{1, 0, 1, 1};
    SDL_FillRect(left.s, &right, SDL_MapRGBA(left.s->format, 0, 0, 255, 255));
    auto picture = PixelImage::FromSurface(SDL_DuplicateSurface(left.s));
    Surface target(10, 10, {0, 0, 0, 255});
    PixelCanvas canvas(target.s);
    // The picture's top edge runs down the right side of the target.
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex quad[4] = {{{10, 0}, white, {0, 0}},
                                {{10, 10}, white, {1, 0}},
                                {{0, 10}, white, {1, 1}},
                                {{0, 0}, white, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};

    canvas.Triangles(picture.get(), quad, indices, 6);

    ExpectNear(target.At(5, 1), {255, 0, 0, 255}, "upper half: the picture's left");
    ExpectNear(target.At(5, 8), {0, 0, 255, 255}, "lower half: the picture's right");
}

// Rectangles found by rounding may reach a pixel past the picture; the part inside still stretches.
TEST(PixelImageTest, StretchTakesThePartOfTheRectangleInsideThePicture) {
    auto picture = Picture(4, 4, {0, 255, 0, 255});

    auto past = picture->Stretched({2, 0, 3, 4}, 6, 8);
    auto outside = picture->Stretched({5, 0, 2, 2}, 6, 8);

    ASSERT_NE(past, nullptr);
    EXPECT_EQ(past->width(), 6);
    EXPECT_EQ(past->height(), 8);
    EXPECT_TRUE(past->opaque());
    EXPECT_EQ(past->row(7)[5], 0xff00ff00u);
    EXPECT_EQ(outside, nullptr);
}

}  // namespace
