/*
 * Exercises the small UI components one at a time on objects built by hand under the popup layer:
 * button and popup animations, their sounds, automatic scaling, rotation, swipe relaying and the
 * screen flash. Each test adds a component, runs a set number of frames of a sixtieth of a second,
 * and reads the transform, colour or counter that the component changes. Pointer events are passed
 * straight to the handlers, so no real input is involved.
 */
#include <algorithm>
#include <cmath>

#include "frame/SoundManager.h"
#include "lobby_ui/OnClickButton.h"
#include "lobby_ui/OnPopupEnable.h"
#include "lobby_ui/Rotate.h"
#include "lobby_ui/RotationObject.h"
#include "lobby_ui/ScrollEvent.h"
#include "lobby_ui/UIAutoScale.h"
#include "lobby_ui/UIScreenFade.h"
#include "lobby_ui_fixture.h"
#include "platform/audio/Audio.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/ScrollRect.h"

namespace {

using WidgetTest = LobbyUiTest;

TEST_F(WidgetTest, AButtonShrinksWhileHeldAndBouncesOnClick) {
    GameObject* button = GameObject::Create("Button", ui().GetPopupParent());
    // A base scale of 2 shows that the button works relative to its own scale: held it is 2 x 0.94
    // = 1.88, and the bounce peaks at 2 x 1.1 = 2.2.
    button->rectTransform().localScale = {2, 2, 1};
    auto* press = button->AddComponent<OnClickButton>();
    PointerEventData event;
    press->OnPointerDown(event);
    Frames(13);
    EXPECT_NEAR(button->rectTransform().localScale.x, 2 * 0.94f, 1e-4);
    press->OnPointerUp(event);
    press->OnPointerClick(event);
    // The bounce rises and falls back within these 12 frames, so the highest value is collected on
    // the way and the final one is checked after.
    float peak = 0;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        peak = std::max(peak, button->rectTransform().localScale.x);
    }
    EXPECT_NEAR(peak, 2 * 1.1f, 1e-4);
    EXPECT_NEAR(button->rectTransform().localScale.x, 2.0f, 1e-4);
}

TEST_F(WidgetTest, APopupGrowsInEachTimeItIsShown) {
    GameObject* panel = GameObject::Create("Panel", ui().GetPopupParent());
    panel->AddComponent<OnPopupEnable>();
    // The second round proves that hiding and showing the panel starts the growth over, and not
    // only the first time it is created.
    for (int shown = 0; shown < 2; ++shown) {
        SCOPED_TRACE(shown);
        Frames(2);
        EXPECT_LT(panel->rectTransform().localScale.x, 1.0f);
        Frames(9);  // into the 0.15 s growth to 1.15
        EXPECT_GT(panel->rectTransform().localScale.x, 1.0f);
        // By now the overshoot has settled back to the panel's own scale.
        Frames(10);
        EXPECT_FLOAT_EQ(panel->rectTransform().localScale.x, 1.0f);
        panel->SetActive(false);
        panel->SetActive(true);
    }
}

// Shows a popup from its Update, as a click handler does during a frame.
class ShowInUpdate : public Component {
public:
    GameObject* popup = nullptr;
    void Update() override {
        if (popup) {
            popup->SetActive(true);
            // Cleared after use, so that it shows the popup only once and does not undo the test's
            // later hiding.
            popup = nullptr;
        }
    }
};

// The first frame a popup is drawn in must not show it at full size.
TEST_F(WidgetTest, APopupIsSmallInTheFrameItIsShown) {
    GameObject* panel = GameObject::Create("Panel", ui().GetPopupParent());
    panel->rectTransform().localScale = {2, 2, 1};
    panel->AddComponent<OnPopupEnable>();
    panel->SetActive(false);
    auto* shower = GameObject::Create("Shower", ui().GetPopupParent())->AddComponent<ShowInUpdate>();
    for (int shown = 0; shown < 2; ++shown) {
        SCOPED_TRACE(shown);
        // The popup is shown from inside the frame, not before it, so the check below sees the
        // scale with which that very frame ends.
        shower->popup = panel;
        Frames(1);
        ASSERT_TRUE(panel->activeSelf());
        // The growth starts at 0.6 of the panel's own scale, here 2 x 0.6 = 1.2.
        EXPECT_FLOAT_EQ(panel->rectTransform().localScale.x, 2 * 0.6f);
        Frames(1);
        EXPECT_GT(panel->rectTransform().localScale.x, 2 * 0.6f);
        panel->SetActive(false);
        // Hiding in the middle of the growth puts the full scale back at once, so the second round
        // starts from 2 again and not from a shrunken size.
        EXPECT_FLOAT_EQ(panel->rectTransform().localScale.x, 2.0f);
    }
}

TEST_F(WidgetTest, AClickSoundsAtOnceAndAPopupTwoFramesAfterItIsShown) {
    ASSERT_TRUE(Audio::Instance().isOpen());
    const struct {
        const char* name;
        bool popup;
        int silentFrames;
    } cases[] = {
        {"button click", false, 0},
        {"popup shown", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing sounding and nothing held back from earlier cases.
        Audio::Instance().StopAllEffects();
        // Moves the time on by a second and lets the sound manager update, so that sounds still
        // waiting are dealt with before the count starts.
        Time::Advance(1.0);
        SoundManager::Instance().OnUpdate();
        GameObject* object = GameObject::Create(c.name, ui().GetPopupParent());
        if (c.popup) {
            object->AddComponent<OnPopupEnable>();
        } else {
            PointerEventData event;
            object->AddComponent<OnClickButton>()->OnPointerClick(event);
        }
        // Checks for silence before each frame it runs. For the popup that means two silent checks
        // and two frames. For the click the loop does not run, so the sound must already be
        // playing.
        for (int frame = 0; frame < c.silentFrames; ++frame) {
            EXPECT_EQ(Audio::Instance().PlayingEffectCount(), 0) << "frame " << frame;
            Frames(1);
        }
        EXPECT_EQ(Audio::Instance().PlayingEffectCount(), 1);
        Audio::Instance().StopAllEffects();
    }
}

// Everything grows by 1.5, so 200 by 40 becomes 300 by 60. Font sizes lose their fraction: 25
// gives 37.5 and ends as 37, 33 gives 49.5 and ends as 49.
TEST_F(WidgetTest, AutoScaleEnlargesTheSubtreeButNotSizesOfOneHundred) {
    GameObject* root = GameObject::Create("Root", ui().GetPopupParent());
    root->rectTransform().anchoredPosition = {10, 20};
    root->rectTransform().sizeDelta = {200, 40};
    GameObject* label = GameObject::Create("Label", root);
    // The width of exactly 100 also protects the height of 50, while the label's position is still
    // scaled.
    label->rectTransform().sizeDelta = {100, 50};
    label->rectTransform().anchoredPosition = {-4, 6};
    auto* text = label->AddComponent<Text>();
    text->fontSize = 25;
    text->maxSize = 33;
    GameObject* grid = GameObject::Create("Grid", root);
    grid->AddComponent<GridLayoutGroup>()->cellSize = {60, 80};
    root->AddComponent<UIAutoScale>();
    Frames(1);
    EXPECT_EQ(root->rectTransform().anchoredPosition, (Vector2{15, 30}));
    EXPECT_EQ(root->rectTransform().sizeDelta, (Vector2{300, 60}));
    EXPECT_EQ(label->rectTransform().anchoredPosition, (Vector2{-6, 9}));
    EXPECT_EQ(label->rectTransform().sizeDelta, (Vector2{100, 50})) << "a side of exactly 100 keeps both";
    EXPECT_EQ(text->fontSize, 37);
    EXPECT_EQ(text->maxSize, 49);
    EXPECT_EQ(grid->GetComponent<GridLayoutGroup>()->cellSize, (Vector2{90, 120}));
    // The grid was given no size of its own. It stands at 100 by 100 and so stays as it is, though
    // its cells grow.
    EXPECT_EQ(grid->rectTransform().sizeDelta, (Vector2{100, 100}));
}

TEST_F(WidgetTest, RotatorsTurnTheirAxisAtTheirSpeed) {
    GameObject* spinner = GameObject::Create("Spinner", ui().GetPopupParent());
    auto* z = spinner->AddComponent<RotationObject>();
    z->Axis = ROTATION_OBJECT_TYPE::Z;
    z->Speed = -90;
    GameObject* card = GameObject::Create("Card", ui().GetPopupParent());
    card->AddComponent<Rotate>();
    GameObject* still = GameObject::Create("Still", ui().GetPopupParent());
    // A value outside the named axes must leave the object unturned.
    still->AddComponent<RotationObject>()->Axis = static_cast<ROTATION_OBJECT_TYPE>(7);
    Frames(1);  // starts; the first step turns too
    Frames(60);
    // The starting frame counts as a step, so 61 steps make about 1.017 seconds and the spinner
    // ends near -91.5 degrees.
    const float seconds = 61.0f / 60.0f;
    EXPECT_NEAR(spinner->rectTransform().localRotation, -90 * seconds, 1e-2);
    EXPECT_EQ(spinner->rectTransform().localScale, (Vector3{1, 1, 1}));
    // Turned about Y by about 101.7 degrees, the card shows its edge, past side on.
    EXPECT_NEAR(card->rectTransform().localScale.x, std::cos(100 * seconds * 3.14159265f / 180), 1e-3);
    EXPECT_EQ(still->rectTransform().localRotation, 0.0f);
    EXPECT_EQ(still->rectTransform().localScale, (Vector3{1, 1, 1}));
}

// A page view's scroll view that records what reaches it.
class PageScroll : public ScrollRect {
public:
    int drags = 0;
    void OnDrag(PointerEventData& e) override {
        ++drags;
        // Passes the drag on to the normal scroll view, so counting does not change how it
        // behaves.
        ScrollRect::OnDrag(e);
    }
};

// The direction is settled once the drag has gone past 50 on an axis, measured from its start, and
// then stays. With steps of 40 and 20 the second step reaches 80 across and 40 up, so the swipe is
// horizontal although the third goes past 50 upwards. With steps of 30 and 30 both pass together
// at 60, and vertical wins.
TEST_F(WidgetTest, ScrollEventPassesHorizontalSwipesAndKeepsVerticalOnes) {
    const struct {
        const char* name;
        Vector2 start;
        Vector2 step;
        bool vertical;
        bool horizontal;
        // How many of the five drag steps reach the page view. A vertical swipe still passes on
        // its first step, because nothing is settled yet.
        int relayed;
    } cases[] = {
        {"vertical", {40, 0}, {2, 30}, true, false, 1},  // the second step passes 50 upwards
        {"horizontal", {40, 0}, {30, 2}, false, true, 5},
        {"horizontal across the centre", {-45, 0}, {30, 20}, false, true, 5},
        {"horizontal first, then up", {40, 0}, {40, 20}, false, true, 5},
        {"diagonal counts as vertical", {40, 0}, {30, 30}, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* pages = GameObject::Create("ScrollSnap", ui().GetPopupParent());
        auto* scroll = pages->AddComponent<PageScroll>();
        scroll->content = GameObject::Create("Content", pages);
        GameObject* list = GameObject::Create("List", pages);
        auto* relay = list->AddComponent<ScrollEvent>();
        relay->ScrollObject = pages;
        // One frame lets the new components start before the first drag event.
        Frames(1);
        PointerEventData e;
        e.position = c.start;
        relay->OnBeginDrag(e);
        for (int i = 0; i < 5; ++i) {
            e.position = e.position + c.step;
            relay->OnDrag(e);
        }
        relay->OnEndDrag(e);
        EXPECT_EQ(relay->IsDragVertical(), c.vertical);
        EXPECT_EQ(relay->IsDragHorizontal(), c.horizontal);
        EXPECT_EQ(scroll->drags, c.relayed);
        // Clears this case's objects, with a frame for the removal to take effect before the next
        // case builds its own.
        GameObject::Destroy(pages);
        Frames(1);
    }
}

TEST_F(WidgetTest, AScreenFlashFadesOutAndEachIsItsOwnObject) {
    ui().ShowScreenFade(0.3f);
    ui().ShowScreenFade(0.3f);
    auto flashes = GameObject::FindObjectsOfType<UIScreenFade>();
    ASSERT_EQ(flashes.size(), 2u);
    Image* white = flashes[0]->gameObject()->Find("Block/1")->GetComponent<Image>();
    EXPECT_FLOAT_EQ(white->color.a, 0.95f);
    Frames(10);
    EXPECT_LT(white->color.a, 0.95f);
    EXPECT_TRUE(flashes[0]->gameObject()->activeSelf());
    Frames(10);
    // The finished flashes are only switched off here, so the pointers found earlier can still be
    // read.
    EXPECT_FALSE(flashes[0]->gameObject()->activeSelf());
    EXPECT_FALSE(flashes[1]->gameObject()->activeSelf());
}

}  // namespace
