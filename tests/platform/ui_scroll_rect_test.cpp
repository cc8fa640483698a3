/*
 * Drives a scroll view with simulated drags, wheel turns and velocity, then reads the content's
 * position back. The fixture builds one viewport with its content; a test adjusts movement type,
 * inertia or content size first, then sends input through the event system and runs frames where
 * the motion needs time. Positive y means the content has moved up, so an upward drag scrolls
 * towards the bottom.
 */
#include <cmath>

#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "ui_scene.h"

namespace {

// A vertical list: a 400 by 400 masked viewport and a content 1000 high hanging from its top,
// so the content scrolls from 0 (top shown) to 600 (bottom shown).
class ScrollRectTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        GameObject* view = Box("Scroll", nullptr, {0, 0}, {400, 400});
        view->AddComponent<Mask>();
        GameObject* c = Box("Content", view, {0, 0}, {0, 1000}, true);
        RectTransform& rt = c->rectTransform();
        // With anchors spanning the viewport's top edge, a width of 0 means the full 400, and the
        // top pivot makes position 0 line up the two tops. The range is then 1000 - 400 = 600.
        rt.anchorMin = {0, 1};
        rt.anchorMax = {1, 1};
        rt.pivot = {0.5f, 1};
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = c;
        scroll->horizontal = false;
    }
    float y() const { return scroll->contentPosition().y; }
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, ClampedMovementStopsAtBothEdges) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    DragTo({0, -100}, {0, 150}, 5);
    EXPECT_FLOAT_EQ(y(), 250);
    // 250 + 380 would be 630, so the bottom edge cuts it to 600.
    DragTo({0, -190}, {0, 190}, 5);
    EXPECT_FLOAT_EQ(y(), 600);
    // Two drags are needed: 600 - 380 leaves 220, and the second would reach -160 without the
    // clamp.
    DragTo({0, 190}, {0, -190}, 10);
    DragTo({0, 190}, {0, -190}, 10);
    EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(ScrollRectTest, AHorizontalListRestsOnItsLeftEdgeAndClampsAtItsRight) {
    // The same content turned sideways: 1000 wide, hanging from the viewport's left edge.
    RectTransform& rt = scroll->content->rectTransform();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {0, 1};
    rt.pivot = {0, 0.5f};
    rt.sizeDelta = {1000, 0};
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;

    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    DragTo({190, 0}, {-190, 0}, 5);
    // Together the two drags ask for -760; the right edge holds the content at 400 - 1000 = -600.
    DragTo({190, 0}, {-190, 0}, 5);
    EXPECT_FLOAT_EQ(scroll->contentPosition().x, -600);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
    EXPECT_FLOAT_EQ(scroll->contentPosition().y, 0);  // the other axis does not move
    DragTo({-190, 50}, {190, -50}, 5);
    EXPECT_FLOAT_EQ(scroll->contentPosition().x, -220);
    EXPECT_FLOAT_EQ(scroll->contentPosition().y, 0);
}

TEST_F(ScrollRectTest, ElasticMovementStretchesPastTheEdgeAndSpringsBack) {
    // The movement type stays at its default, which this test needs to be elastic.
    scroll->inertia = false;
    Press({0, 0});
    Move({0, -100});  // pulls the top edge down by 100
    Frame();
    float stretched = y();
    EXPECT_LT(stretched, 0);
    EXPECT_GT(stretched, -100);  // the rubber band gives less than the finger moved
    Release({0, -100});
    Frames(60);
    EXPECT_NEAR(y(), 0, 0.5f);
}

TEST_F(ScrollRectTest, InertiaCarriesTheContentOnAndSlowsDown) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    DragTo({0, -150}, {0, 50}, 5);  // 200 in 5 frames: 2400 points a second
    float released = y();
    EXPECT_GT(scroll->velocity().y, 0);
    Frame();
    float firstStep = y() - released;
    Frame();
    // From 200, two frames at 2400 a second cover about 80 at most, far short of the edge at 600,
    // so a shorter second step shows slowing and not clamping.
    float secondStep = y() - released - firstStep;
    EXPECT_GT(firstStep, 0);
    EXPECT_LT(secondStep, firstStep);
    Frames(600);
    // The comparison is exact: the velocity has to end at zero, not merely approach it.
    EXPECT_EQ(scroll->velocity().y, 0);
    EXPECT_LE(y(), 600);
}

TEST_F(ScrollRectTest, WithoutInertiaTheContentStopsWithTheFinger) {
    scroll->inertia = false;
    DragTo({0, -150}, {0, 50}, 5);
    float released = y();
    Frames(10);
    EXPECT_FLOAT_EQ(y(), released);
}

TEST_F(ScrollRectTest, APressOnAMovingListStopsIt) {
    scroll->SetVelocity({0, 2000});
    Frame();
    Press({0, 0});
    // Checked before the release, so the press alone has to clear the velocity.
    EXPECT_EQ(scroll->velocity().y, 0);
    Release({0, 0});
}

struct NormalisedCase {
    float normalised;
    float position;
};

void PrintTo(const NormalisedCase& c, std::ostream* os) {
    *os << c.normalised;
}

class ScrollNormalisedTest : public ScrollRectTest, public ::testing::WithParamInterface<NormalisedCase> {};

TEST_P(ScrollNormalisedTest, NormalisedOneIsTheTopAndZeroTheBottom) {
    scroll->SetVerticalNormalizedPosition(GetParam().normalised);
    EXPECT_NEAR(y(), GetParam().position, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), GetParam().normalised, 0.0001f);
}

// The position is (1 - normalised) * 600, so 0.25 gives 450.
INSTANTIATE_TEST_SUITE_P(Positions, ScrollNormalisedTest,
                         ::testing::Values(NormalisedCase{1, 0}, NormalisedCase{0, 600},
                                           NormalisedCase{0.5f, 300}, NormalisedCase{0.25f, 450}));

TEST_F(ScrollRectTest, TheWheelScrollsAndClampedStaysInside) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->scrollSensitivity = 40;
    std::vector<Vector2> told;
    scroll->onValueChanged.AddListener([&](Vector2 v) { told.push_back(v); });
    EventSystem::Instance().ProcessScroll({0, 0}, {0, -2});  // towards the player: further down the list
    EXPECT_FLOAT_EQ(y(), 80);
    // 5 * 40 = 200 back up from 80 would give -120, which the clamp turns into 0.
    EventSystem::Instance().ProcessScroll({0, 0}, {0, 5});
    EXPECT_FLOAT_EQ(y(), 0);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_FLOAT_EQ(told.back().y, 1);
}

TEST_F(ScrollRectTest, ContentSmallerThanTheViewRestsAtItsTop) {
    // Content 100 high in a view of 400 has no range to scroll, so a drag of 150 must be undone
    // once released.
    scroll->content->rectTransform().sizeDelta = {0, 100};
    DragTo({0, 0}, {0, 150}, 5);
    Frames(60);
    EXPECT_NEAR(y(), 0, 0.5f);
}

}  // namespace
