/*
 * Draws small scenes into an offscreen picture and checks single pixels: drawing order,
 * transforms, alpha groups, clipping, partly filled images and sprites from SVG files. Paint,
 * Group and Clip are minimal components that give the renderer something to draw, fade and clip. A
 * test builds objects with Box, calls Draw and reads colours with At, which takes canvas points.
 * Sprites are written to a temporary folder first, and the renderer's counters show whether a
 * raster was made anew or reused.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/LogCapture.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/ClipArea.h"
#include "platform/render/Graphic.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRaster.h"

namespace {

// The canvas drawn at a tenth of its size: one pixel is ten canvas points.
constexpr int kWidth = 108;
constexpr int kHeight = 192;

// Grows with every draw and is emptied in SetUp, so a test that compares it should draw once.
std::vector<std::string>& DrawnNames() {
    static std::vector<std::string> names;
    return names;
}

// Paints its rectangle with an image style and records that it was drawn.
class Paint : public Graphic {
public:
    ImageStyle style;
    void Draw(Renderer& renderer, const DrawArea& area) override {
        DrawnNames().push_back(gameObject()->name());
        // Works on a copy, so the colour goes in without changing the style that the test has set.
        // Alpha from groups is not applied here, and the tests rely on the renderer for it.
        ImageStyle s = style;
        s.color = color;
        renderer.DrawImage(s, area);
    }
};

// An alpha group whose two values the tests set directly.
class Group : public Component, public AlphaGroup {
public:
    float alpha = 1;
    bool ignore = false;
    float groupAlpha() const override { return alpha; }
    bool ignoreParentGroups() const override { return ignore; }
};

class Clip : public Component, public ClipArea {
public:
    // The clip area is the object's own rectangle, as the clipping test below shows.
    bool clipsChildren() const override { return true; }
};

class RenderDrawTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DrawnNames().clear();
    }

    // A painted object of this size, centred at `centre` of its parent.
    static GameObject* Box(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size,
                           Color color) {
        // A null parent puts the object at the top of the scene, where later ones are drawn over
        // earlier ones.
        GameObject* o = GameObject::Create(name, parent);
        o->rectTransform().anchoredPosition = centre;
        o->rectTransform().sizeDelta = size;
        o->AddComponent<Paint>()->color = color;
        return o;
    }

    // Renders the scene as it stands now and reads the result back, so a change to an object shows
    // after the next call.
    static Picture Draw() {
        Renderer::Instance().DrawSceneOffscreen(kWidth, kHeight);
        return Renderer::Instance().ReadOffscreen();
    }

    // The pixel under a canvas point.
    static Color At(const Picture& p, Vector2 canvas) {
        // Moves the origin to the upper left corner and turns the y axis round: (-450, 0) becomes
        // pixel (9, 96). Points have to stay inside the canvas, since x = 540 would already give
        // column 108, one past the last.
        return p.At(static_cast<int>((canvas.x + 540) / 10), static_cast<int>((960 - canvas.y) / 10));
    }
};

// Alpha is not compared. The tolerance allows for rounding to eight-bit channels and in blending.
void ExpectColor(Color actual, Color expected, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(actual.r, expected.r, 0.02f);
    EXPECT_NEAR(actual.g, expected.g, 0.02f);
    EXPECT_NEAR(actual.b, expected.b, 0.02f);
}

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};

TEST_F(RenderDrawTest, ParentsFirstThenChildrenThenLaterSiblings) {
    GameObject* root = Box("Root", nullptr, {0, 0}, {1080, 1920}, kRed);
    GameObject* a = Box("A", root, {-100, 0}, {400, 400}, kGreen);
    Box("A1", a, {0, 0}, {100, 100}, kBlue);
    Box("B", root, {100, 0}, {400, 400}, kBlue);
    GameObject* hidden = Box("Hidden", root, {0, 600}, {200, 200}, kGreen);
    hidden->SetActive(false);
    // Active itself, but below an inactive parent, so it must stay out of the picture as well.
    Box("UnderHidden", hidden, {0, 0}, {50, 50}, kGreen);
    GameObject* off = Box("Disabled", root, {0, -600}, {200, 200}, kGreen);
    off->GetComponent<Paint>()->SetEnabled(false);

    Picture p = Draw();

    // Shows the order and the omissions at once: A's child comes before A's sibling, and the
    // hidden and disabled objects are missing.
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"Root", "A", "A1", "B"}));
    ExpectColor(At(p, {-450, 0}), kRed, "parent only");
    ExpectColor(At(p, {-250, 0}), kGreen, "child over parent");
    // A reaches from -300 to 100 and B from -100 to 300, so both cover this point. At height 150
    // it is clear of A1.
    ExpectColor(At(p, {-50, 150}), kBlue, "later sibling over earlier one");
    ExpectColor(At(p, {0, 600}), kRed, "inactive object");
    ExpectColor(At(p, {0, -600}), kRed, "disabled graphic");
}

TEST_F(RenderDrawTest, TransformsPlaceAndScaleTheArea) {
    GameObject* parent = GameObject::Create("Parent");
    parent->rectTransform().anchoredPosition = {200, 300};
    parent->rectTransform().localScale = {2, 2, 1};
    // The parent's scale of 2 doubles the offset as well as the size: the centre lands at 200 + 2
    // * 50 = 300, and the edges at 200 and 400.
    Box("Child", parent, {50, 0}, {100, 100}, kGreen);

    Picture p = Draw();

    // The child's centre is 100 points right of the parent's, and it is 200 points wide.
    ExpectColor(At(p, {300, 300}), kGreen, "centre");
    // Five points inside the scaled corner at (400, 400). An unscaled child would not reach this
    // far.
    ExpectColor(At(p, {395, 395}), kGreen, "inside the scaled corner");
    ExpectColor(At(p, {420, 300}), kBlack, "beyond the scaled edge");
}

struct AlphaCase {
    const char* name;
    float outer;
    float inner;
    // When set, the inner group's alpha counts alone: 0.5 instead of 0.2 * 0.5 = 0.1.
    bool innerIgnoresParents;
    float expected;
};

void PrintTo(const AlphaCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderAlphaTest : public RenderDrawTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(RenderAlphaTest, GroupsMultiplyDownTheTree) {
    const auto& c = GetParam();
    GameObject* outer = GameObject::Create("Outer");
    outer->AddComponent<Group>()->alpha = c.outer;
    GameObject* inner = GameObject::Create("Inner", outer);
    auto* group = inner->AddComponent<Group>();
    group->alpha = c.inner;
    group->ignore = c.innerIgnoresParents;
    // White over the black background makes the red channel equal to the alpha that was applied.
    Box("White", inner, {0, 0}, {500, 500}, Color::white());

    Color seen = At(Draw(), {0, 0});

    EXPECT_NEAR(seen.r, c.expected, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Groups, RenderAlphaTest,
                         ::testing::Values(AlphaCase{"Opaque", 1, 1, false, 1},
                                           AlphaCase{"Half", 0.5f, 1, false, 0.5f},
                                           AlphaCase{"Nested", 0.5f, 0.5f, false, 0.25f},
                                           AlphaCase{"IgnoresParents", 0.2f, 0.5f, true, 0.5f},
                                           AlphaCase{"Hidden", 0, 1, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderDrawTest, ColourAlphaFadesOverWhatIsBelow) {
    Box("Red", nullptr, {0, 0}, {500, 500}, kRed);
    Box("Blue", nullptr, {0, 0}, {500, 500}, {0, 0, 1, 0.25f});

    // A quarter of blue over red leaves 0.75 of the red. Both boxes are the same size, so this
    // also depends on the later one being drawn on top.
    ExpectColor(At(Draw(), {0, 0}), {0.75f, 0, 0.25f, 1}, "blend");
}

// Only a fully opaque picture over the whole target hides the clear: what is left uncovered, or
// shows through a half-transparent cover, is black, not the frame before.
TEST_F(RenderDrawTest, EachFrameStartsBlackUnlessCoveredWhole) {
    GameObject* cover = Box("Cover", nullptr, {0, 0}, {1080, 1920}, kRed);
    ExpectColor(At(Draw(), {0, 0}), kRed, "covered");

    cover->GetComponent<Paint>()->color = {0, 0, 1, 0.5f};
    // The frame before was red all over. If it were not cleared, half of that red would shine
    // through here.
    ExpectColor(At(Draw(), {0, 0}), {0, 0, 0.5f, 1}, "half-transparent cover over black");

    cover->GetComponent<Paint>()->color = kRed;
    cover->rectTransform().sizeDelta = {500, 500};
    Picture p = Draw();
    ExpectColor(At(p, {0, 0}), kRed, "smaller cover");
    // The smaller cover ends at 250, so this point shows the cleared background and not the half
    // blue of the frame before.
    ExpectColor(At(p, {400, 800}), kBlack, "outside the smaller cover");
}

TEST_F(RenderDrawTest, ClipAreasClipTheirChildrenWithinEachOther) {
    GameObject* outer = Box("Outer", nullptr, {0, 0}, {400, 400}, kRed);
    outer->AddComponent<Clip>();
    GameObject* inner = GameObject::Create("Inner", outer);
    // Outer covers x from -200 to 200 and Inner from 0 to 400, so the two overlap from 0 to 200.
    // Wide is larger than both, and its visible part is therefore set by the clips.
    inner->rectTransform().anchoredPosition = {200, 0};
    inner->rectTransform().sizeDelta = {400, 400};
    inner->AddComponent<Clip>();
    Box("Wide", inner, {0, 0}, {1000, 1000}, kGreen);
    // Comes after the clipped tree and lies outside both areas, so it would be missing if a clip
    // stayed in force.
    Box("AfterClips", nullptr, {0, -700}, {1000, 100}, kBlue);

    Picture p = Draw();

    ExpectColor(At(p, {-150, 0}), kRed, "outer only");
    ExpectColor(At(p, {150, 0}), kGreen, "inside both clips");
    ExpectColor(At(p, {300, 0}), kBlack, "inside the inner clip, outside the outer");
    ExpectColor(At(p, {0, 300}), kBlack, "above both");
    ExpectColor(At(p, {-400, -700}), kBlue, "clipping ends with the subtree");
}

struct FillCase {
    const char* name;
    ImageStyle::FillMethod method;
    // Meaning depends on the method. In the cases below 0 is left and 1 right for horizontal, 0
    // bottom and 1 top for vertical, and 0 bottom and 2 top for radial fills.
    int origin;
    // The filled share from 0 to 1. For a radial fill 0.3 means 0.3 * 360 = 108 degrees.
    float amount;
    bool clockwise;
    // Which of the points left, right, bottom and top of the centre are painted.
    bool left, right, bottom, top;
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderFillTest : public RenderDrawTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(RenderFillTest, PaintsThePartThatIsFilled) {
    const auto& c = GetParam();
    GameObject* o = Box("Fill", nullptr, {0, 0}, {800, 800}, kGreen);
    ImageStyle& s = o->GetComponent<Paint>()->style;
    s.type = ImageStyle::Type::Filled;
    s.fillMethod = c.method;
    s.fillOrigin = c.origin;
    s.fillAmount = c.amount;
    s.fillClockwise = c.clockwise;

    Picture p = Draw();

    auto painted = [&](Vector2 at) { return At(p, at).g > 0.5f; };
    // The points sit 20 off the axes so that none lies on a radial fill's edge. Seen from the
    // bottom going clockwise, left is at about 86 degrees, top at 176, right at 266 and bottom at
    // 356. A fill of 108 degrees thus paints the left point alone, 0.55 or 198 degrees adds the
    // top, and 0.97 or 349 degrees still misses the bottom.
    EXPECT_EQ(painted({-300, -20}), c.left) << "left";
    EXPECT_EQ(painted({300, 20}), c.right) << "right";
    EXPECT_EQ(painted({20, -300}), c.bottom) << "bottom";
    EXPECT_EQ(painted({-20, 300}), c.top) << "top";
}

using FM = ImageStyle::FillMethod;
INSTANTIATE_TEST_SUITE_P(
    Fills, RenderFillTest,
    ::testing::Values(
        FillCase{"HorizontalFromLeft", FM::Horizontal, 0, 0.3f, true, true, false, false, false},
        FillCase{"HorizontalFromRight", FM::Horizontal, 1, 0.3f, true, false, true, false, false},
        FillCase{"VerticalFromBottom", FM::Vertical, 0, 0.3f, true, false, false, true, false},
        FillCase{"VerticalFromTop", FM::Vertical, 1, 0.3f, true, false, false, false, true},
        FillCase{"Full", FM::Horizontal, 0, 1, true, true, true, true, true},
        // From the bottom, clockwise on screen: bottom, then left, then top.
        FillCase{"RadialQuarter", FM::Radial360, 0, 0.3f, true, true, false, false, false},
        FillCase{"RadialHalf", FM::Radial360, 0, 0.55f, true, true, false, false, true},
        FillCase{"RadialCounterClockwise", FM::Radial360, 0, 0.3f, false, false, true, true, false},
        FillCase{"RadialFromTop", FM::Radial360, 2, 0.3f, true, false, true, false, false},
        FillCase{"RadialAlmostFull", FM::Radial360, 0, 0.97f, true, true, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A sprite file written for the test.
class RenderSpriteTest : public RenderDrawTest {
protected:
    void SetUp() override {
        RenderDrawTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_dir = std::filesystem::temp_directory_path() / ("render_sprite_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        std::ofstream(m_dir / "Half.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='32' viewBox='0 0 64 32'>"
               "<rect x='0' y='0' width='32' height='32' fill='#ff0000'/>"
               "<rect x='32' y='0' width='32' height='32' fill='#0000ff'/></svg>";
    }
    void TearDown() override {
        std::filesystem::remove_all(m_dir);
        RenderDrawTest::TearDown();
    }

    std::filesystem::path m_dir;
};

TEST_F(RenderSpriteTest, SpritesRasteriseOncePerSize) {
    Sprite sprite("Test", "Half", m_dir / "Half.svg");
    GameObject* o = Box("Picture", nullptr, {0, 0}, {640, 320}, Color::white());
    // The style keeps a plain pointer, so the sprite has to exist for as long as the scene is
    // drawn.
    o->GetComponent<Paint>()->style.sprite = &sprite;

    // The counters belong to the renderer as a whole and include earlier tests, so differences are
    // compared, not totals.
    auto before = Renderer::cacheStats();
    Picture p = Draw();
    Draw();
    auto once = Renderer::cacheStats();
    // Twice the size needs a raster of its own, since the cached one would have to be stretched.
    o->rectTransform().sizeDelta = {1280, 640};
    Draw();
    auto resized = Renderer::cacheStats();

    ExpectColor(At(p, {-160, 0}), kRed, "left half of the picture");
    ExpectColor(At(p, {160, 0}), kBlue, "right half of the picture");
    EXPECT_EQ(once.spriteRasters - before.spriteRasters, 1);
    // The second draw at the same size finds the first one's raster.
    EXPECT_EQ(once.spriteHits - before.spriteHits, 1);
    EXPECT_EQ(resized.spriteRasters - once.spriteRasters, 1);
    // The size comes from the file, 64 x 32, and not from the size at which the picture was last
    // drawn.
    EXPECT_EQ(Renderer::Instance().SpriteSize(sprite), Vector2(64, 32));
}

// A turned picture is drawn as triangles: a quarter turn counter-clockwise brings its left half
// down, tinted and faded like an upright one.
TEST_F(RenderSpriteTest, TurnedSpritesTurnTheirPixels) {
    Sprite sprite("Test", "Half", m_dir / "Half.svg");
    Box("Back", nullptr, {0, 0}, {1080, 1920}, kGreen);
    GameObject* o = Box("Picture", nullptr, {0, 0}, {640, 320}, {1, 1, 1, 0.5f});
    o->GetComponent<Paint>()->style.sprite = &sprite;
    // In degrees, counter-clockwise. The 640 x 320 picture then stands 320 wide and 640 high, so x
    // = -250 is beside it although it was inside before the turn.
    o->rectTransform().localRotation = 90;

    Picture p = Draw();

    // Half red over the green back. A turned picture that lost its tint's alpha would be plain red
    // here.
    ExpectColor(At(p, {0, -160}), {0.5f, 0.5f, 0, 1}, "left half, below");
    ExpectColor(At(p, {0, 160}), {0, 0.5f, 0.5f, 1}, "right half, above");
    ExpectColor(At(p, {-250, 0}), kGreen, "beside the turned picture");
}

// A picture drawn at its own size, or at a whole-pixel size in its proportions, is rasterised at
// exactly that size (copied pixel for pixel, no part-covered last row); other sizes round up to a
// step that still covers the drawn size.
TEST(SpriteRasterTest, OwnSizeIsKeptOtherSizesRoundUp) {
    const Vector2 natural{1080, 1920};
    using Size = std::pair<int, int>;
    EXPECT_EQ(SpriteRaster::RasterSize("Ground.svg", natural, 1080, 1920), Size(1080, 1920));
    // Sizes that miss a whole pixel by a little, as scaling in floating point produces, still
    // count as the picture's own size.
    EXPECT_EQ(SpriteRaster::RasterSize("Ground.svg", natural, 1080.3f, 1919.8f), Size(1080, 1920));
    EXPECT_EQ(SpriteRaster::RasterSize("Ground.svg", natural, 540, 960), Size(540, 960));
    // Nine tenths of the natural size, again with a trace of rounding, and kept as 972 x 1728.
    EXPECT_EQ(SpriteRaster::RasterSize("Ground.svg", natural, 971.9999f, 1728.0001f), Size(972, 1728));
    // A width of 1100 would need a height of 1100 * 1920 / 1080, about 1955.6, so 1955 is outside
    // the proportions and the size is rounded up.
    const Size larger = SpriteRaster::RasterSize("Ground.svg", natural, 1100, 1955);
    EXPECT_GE(larger.first, 1100);
    EXPECT_GE(larger.second, 1955);
    EXPECT_NE(larger, Size(1100, 1955)) << "not in the picture's proportions";
    // A PNG name gets no raster size at all.
    EXPECT_EQ(SpriteRaster::RasterSize("Ground.png", natural, 1080, 1920), Size(0, 0));
}

TEST_F(RenderSpriteTest, TintMultipliesTheSprite) {
    Sprite sprite("Test", "Half", m_dir / "Half.svg");
    GameObject* o = Box("Picture", nullptr, {0, 0}, {640, 320}, {0.5f, 1, 1, 1});
    o->GetComponent<Paint>()->style.sprite = &sprite;

    // The red half has a red channel of 1, so the tint of 0.5 halves it.
    ExpectColor(At(Draw(), {-160, 0}), {0.5f, 0, 0, 1}, "tinted red");
}

// An opaque picture is copied without blending only at full alpha; a tint, its own alpha or a
// group's still apply, at the raster's own size and when stretched, and a stretched copy kept
// from an earlier frame carries no tint of its own.
struct OpaqueCase {
    const char* name;
    // The height is half of this, which keeps the picture's proportions. The cases use 640 and 650
    // to reach both the raster's own size and a stretched one.
    float width;
    Color tint;
    float groupAlpha;
    Color expected;
};

void PrintTo(const OpaqueCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderOpaqueTest : public RenderSpriteTest, public ::testing::WithParamInterface<OpaqueCase> {};

TEST_P(RenderOpaqueTest, OpaquePicturesStillTakeTintAndAlpha) {
    const OpaqueCase& c = GetParam();
    Sprite sprite("Test", "Half", m_dir / "Half.svg");
    Box("Back", nullptr, {0, 0}, {1080, 1920}, kGreen);
    GameObject* o = Box("Picture", nullptr, {0, 0}, {c.width, c.width / 2}, Color::white());
    o->GetComponent<Paint>()->style.sprite = &sprite;
    o->AddComponent<Group>()->alpha = c.groupAlpha;
    // Draws once in plain white, so that a copy kept from this frame would give itself away when
    // the next draw uses another tint.
    Draw();

    o->GetComponent<Paint>()->color = c.tint;
    Picture p = Draw();

    // A quarter of the width left of the centre is the middle of the red half at either width.
    ExpectColor(At(p, {-c.width / 4, 0}), c.expected, "left half");
    ExpectColor(At(p, {c.width / 2 + 50, 0}), kGreen, "beside the picture");
}

INSTANTIATE_TEST_SUITE_P(
    Tints, RenderOpaqueTest,
    ::testing::Values(OpaqueCase{"Full", 640, Color::white(), 1, kRed},
                      OpaqueCase{"Tinted", 640, {0.5f, 1, 1, 1}, 1, {0.5f, 0, 0, 1}},
                      OpaqueCase{"HalfAlpha", 640, {1, 1, 1, 0.5f}, 1, {0.5f, 0.5f, 0, 1}},
                      OpaqueCase{"HalfGroup", 640, Color::white(), 0.5f, {0.5f, 0.5f, 0, 1}},
                      OpaqueCase{"StretchedFull", 650, Color::white(), 1, kRed},
                      OpaqueCase{"StretchedTinted", 650, {0.5f, 1, 1, 1}, 1, {0.5f, 0, 0, 1}},
                      OpaqueCase{"StretchedHalfAlpha", 650, {1, 1, 1, 0.5f}, 1, {0.5f, 0.5f, 0, 1}},
                      OpaqueCase{"StretchedHalfGroup", 650, Color::white(), 0.5f, {0.5f, 0.5f, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderSpriteTest, SlicedCornersKeepTheirSize) {
    // A frame: 80 units of red border around a blue middle.
    std::ofstream(m_dir / "Frame.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='320' height='320' viewBox='0 0 320 320'>"
           "<rect width='320' height='320' fill='#ff0000'/><rect x='80' y='80' width='160' height='160' "
           "fill='#0000ff'/></svg>";
    Sprite sprite("Test", "Frame", m_dir / "Frame.svg");
    GameObject* o = Box("Panel", nullptr, {0, 0}, {800, 400}, Color::white());
    auto& style = o->GetComponent<Paint>()->style;
    style.sprite = &sprite;
    style.type = ImageStyle::Type::Sliced;
    // In the sprite's own units and equal to the red frame, so the corners keep 80 points on a
    // panel of 800 x 400 and the blue middle reaches 320 to either side and 120 up and down.
    style.border = {80, 80, 80, 80};

    Picture p = Draw();

    ExpectColor(At(p, {-360, 0}), kRed, "left border");
    ExpectColor(At(p, {0, 160}), kRed, "top border");
    // Tells slicing from plain stretching: stretched, the border would be 80 * 800 / 320 = 200
    // wide and this point would be red.
    ExpectColor(At(p, {-300, 0}), kBlue, "middle, near the left");
    ExpectColor(At(p, {0, 100}), kBlue, "middle, near the top");
}

TEST_F(RenderSpriteTest, AMissingSpriteFileIsLoggedAndDrawsNothing) {
    LogCapture log;
    Sprite sprite("Test", "Gone", m_dir / "Gone.svg");
    Box("Back", nullptr, {0, 0}, {640, 320}, kRed);
    GameObject* o = Box("Picture", nullptr, {0, 0}, {640, 320}, Color::white());
    o->GetComponent<Paint>()->style.sprite = &sprite;

    Picture p = Draw();

    ExpectColor(At(p, {0, 0}), kRed, "what is below shows");
    auto errors = log.Messages(LogLevel::Error);
    // One failed load gives exactly one message, and the next check asks for the full path, so
    // that the missing file can be found.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((m_dir / "Gone.svg").string()), std::string::npos) << errors[0];
    // Asking for the size of a sprite that could not be loaded gives zero and does not fail.
    EXPECT_EQ(Renderer::Instance().SpriteSize(sprite), Vector2(0, 0));
}

}  // namespace
