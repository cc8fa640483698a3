/*
 * Checks how a slider turns pointer positions and code calls into a value, and which changes it
 * reports. The fixture's listener collects reported values in a list, so a test can compare what
 * the slider holds with what it told. Pointer x maps linearly over the fill area: min + (x + 150)
 * / 300 * (max - min).
 */
#include <cmath>

#include "platform/ui/Slider.h"
#include "ui_scene.h"

namespace {

class SliderTest : public UiScene {
protected:
    // A slider 400 wide whose fill area leaves 50 on each side: values follow x from -150 to 150.
    void SetUp() override {
        UiScene::SetUp();
        GameObject* root = Box("Slider", nullptr, {0, 0}, {400, 40});
        GameObject* area = Box("FillArea", root, {0, 0}, {300, 40}, true);
        GameObject* fill = Box("Fill", area, {0, 0}, {0, 0});
        // The fill has no size of its own and spans the area's height; its right anchor alone
        // gives its width, and that anchor is what the drag test compares with the normalised
        // value.
        fill->rectTransform().anchorMin = {0, 0};
        fill->rectTransform().anchorMax = {0, 1};
        slider = root->AddComponent<Slider>();
        slider->fillRect = fill;
        slider->onValueChanged.AddListener([this](float v) { told.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> told;
};

struct DragCase {
    const char* name;
    float min, max;
    bool whole;
    float releaseX;
    float expected;
};

// Test names and failure messages show the case's name.
void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.name;
}

class SliderDragTest : public SliderTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SliderDragTest, TheValueFollowsThePointerAcrossTheFillArea) {
    const DragCase& c = GetParam();
    slider->SetRange(c.min, c.max);
    slider->SetWholeNumbers(c.whole);
    DragTo({-150, 0}, {c.releaseX, 0}, 3);
    EXPECT_FLOAT_EQ(slider->value(), c.expected);
    ASSERT_FALSE(told.empty());
    EXPECT_FLOAT_EQ(told.back(), c.expected);
    // The fill reaches the value.
    EXPECT_FLOAT_EQ(slider->fillRect->rectTransform().anchorMax.x, slider->normalizedValue());
}

// At x = 75 the share is 225 / 300 = 0.75, so the range 10 to 20 gives 17.5. With whole numbers up
// to 4, x = 20 gives 2.27 and rounds to 2, while x = 40 gives 2.53 and rounds to 3.
INSTANTIATE_TEST_SUITE_P(Drags, SliderDragTest,
                         ::testing::Values(DragCase{"Middle", 0, 1, false, 0, 0.5f},
                                           DragCase{"Quarter", 0, 1, false, -75, 0.25f},
                                           DragCase{"PastTheEndClamps", 0, 1, false, 400, 1},
                                           DragCase{"Range", 10, 20, false, 75, 17.5f},
                                           DragCase{"WholeNumbersRound", 0, 4, true, 20, 2},
                                           DragCase{"WholeNumbersRoundUp", 0, 4, true, 40, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SliderTest, ASmallMoveAlreadyDragsAndThePressSetsTheValue) {
    Press({0, 0});
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    Move({3, 0});  // under the usual drag threshold
    // (3 + 150) / 300 = 0.51.
    EXPECT_FLOAT_EQ(slider->value(), 0.51f);
    Release({3, 0});
}

TEST_F(SliderTest, CodeChangesKeepTheRangeAndTellOnlyRealChanges) {
    slider->SetRange(0, 100);
    slider->SetValue(150);
    EXPECT_FLOAT_EQ(slider->value(), 100);
    slider->SetValue(100);
    slider->SetValueWithoutNotify(30);
    // Only the clamped 150 was a reported change: the second 100 changed nothing, and 30 was set
    // silently.
    EXPECT_EQ(told, (std::vector<float>{100}));
    // Narrowing the range pulls the held 30 down to the new maximum.
    slider->SetRange(0, 10);
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresThePointer) {
    slider->SetInteractable(false);
    DragTo({-150, 0}, {150, 0}, 3);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_TRUE(told.empty());
}

}  // namespace
