/*
 * Checks which object receives pointer, wheel, selection and back key input. The tests lay out
 * boxes, send input through the fixture's helpers or straight to the event system, and compare the
 * logs kept by recorder components with the expected sequences. Raycast is checked apart from
 * delivery, because the object hit may differ from the one that handles the event. The
 * parameterised suites run one layout under several covers or release points.
 */
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/IDeselectHandler.h"
#include "platform/ui/ISelectHandler.h"
#include "platform/ui/Mask.h"
#include "ui_scene.h"

namespace {

using Events = std::vector<std::string>;

// The events without the repeated drag moves, to compare sequences.
Events Collapsed(const Events& events) {
    Events out;
    for (const auto& e : events) {
        // Only neighbouring drags are merged: begin, drag, drag, end becomes begin, drag, end,
        // while a drag after another event is kept.
        if (out.empty() || e != "drag" || out.back() != "drag") {
            out.push_back(e);
        }
    }
    return out;
}

class EventRoutingTest : public UiScene {};

TEST_F(EventRoutingTest, TheTopmostReceiverTakesThePress) {
    // Later siblings are drawn over earlier ones, children over their parent.
    GameObject* back = Box("Back", nullptr, {0, 0}, {400, 400});
    // Front spans x -100 to 300 and Back -200 to 200, so 0 lies in both and -150 in Back alone.
    // Child's position counts from Front's centre, which puts it at 250.
    GameObject* front = Box("Front", nullptr, {100, 0}, {400, 400});
    GameObject* child = Box("Child", front, {150, 0}, {50, 50});
    auto* backRec = back->AddComponent<EventRecorder>();
    auto* frontRec = front->AddComponent<EventRecorder>();
    auto* childRec = child->AddComponent<EventRecorder>();

    Tap({0, 0});     // overlap of back and front
    Tap({-150, 0});  // back only
    Tap({250, 0});   // the child, inside front

    EXPECT_EQ(backRec->events, (Events{"down", "up", "click"}));
    EXPECT_EQ(frontRec->events, (Events{"down", "up", "click"}));
    // Each log holds one click, so the child's tap did not also reach Front, its parent.
    EXPECT_EQ(childRec->events, (Events{"down", "up", "click"}));
    EXPECT_EQ(EventSystem::Raycast({0, 0}), front);
    EXPECT_EQ(EventSystem::Raycast({600, 0}), nullptr);
}

TEST_F(EventRoutingTest, AnEventGoesUpToTheNearestObjectThatTakesIt) {
    GameObject* panel = Box("Panel", nullptr, {0, 0}, {400, 400});
    GameObject* icon = Box("Icon", panel, {0, 0}, {100, 100});
    auto* rec = panel->AddComponent<EventRecorder>();

    Tap({0, 0});

    // The icon is what the pointer hits, but it has no recorder, so the panel above it in the
    // hierarchy gets the events.
    EXPECT_EQ(EventSystem::Raycast({0, 0}), icon);
    EXPECT_EQ(rec->events, (Events{"down", "up", "click"}));
}

// What lies over the receiver and whether the pointer passes through it.
struct Cover {
    // The name becomes part of the test's name, so it may hold only letters and digits, without
    // spaces.
    const char* name;
    // Runs once the cover has its Inner child, so a case may use GetChild(0).
    void (*setUp)(GameObject* cover);
    bool passes;
};

// Test names and failure messages show the case's name.
void PrintTo(const Cover& c, std::ostream* os) {
    *os << c.name;
}

class CoverTest : public UiScene, public ::testing::WithParamInterface<Cover> {};

TEST_P(CoverTest, ThePointerPassesOnlyWhatDoesNotBlock) {
    GameObject* below = Box("Below", nullptr, {0, 0}, {400, 400});
    GameObject* cover = Box("Cover", nullptr, {0, 0}, {400, 400});
    // Inner fills the same area as its parent, so a case that frees only the cover's own image
    // would still block the pointer.
    Box("Inner", cover, {0, 0}, {400, 400});
    GetParam().setUp(cover);
    // The comparison is with Below alone: a case that does not pass may hit either the cover or
    // Inner.
    EXPECT_EQ(EventSystem::Raycast({0, 0}) == below, GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(
    Covers, CoverTest,
    ::testing::Values(Cover{"Opaque", [](GameObject*) {}, false},
                      Cover{"NotRaycastTargets",
                            [](GameObject* c) {
                                // Both images have to be switched off as targets, since either one
                                // would stop the pointer.
                                c->GetComponent<Image>()->raycastTarget = false;
                                c->GetChild(0)->GetComponent<Image>()->raycastTarget = false;
                            },
                            true},
                      Cover{"GroupLetsRaycastsThrough",
                            [](GameObject* c) { c->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
                            true},
                      Cover{"GroupThatIsOnlyTransparent",
                            [](GameObject* c) { c->AddComponent<CanvasGroup>()->alpha = 0; }, false},
                      Cover{"ChildGroupIgnoresItsParents",
                            [](GameObject* c) {
                                // The parent's group lets the pointer through, but the child's
                                // group is cut off from it and blocks again, so the case expects
                                // no passing.
                                c->AddComponent<CanvasGroup>()->blocksRaycasts = false;
                                c->GetChild(0)->AddComponent<CanvasGroup>()->ignoreParents = true;
                            },
                            false},
                      Cover{"Inactive", [](GameObject* c) { c->SetActive(false); }, true},
                      Cover{"ImagesDisabled",
                            [](GameObject* c) {
                                c->GetComponent<Image>()->SetEnabled(false);
                                c->GetChild(0)->GetComponent<Image>()->SetEnabled(false);
                            },
                            true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventRoutingTest, AMaskHidesChildrenOutsideItFromThePointer) {
    GameObject* below = Box("Below", nullptr, {0, 0}, {1000, 1000});
    GameObject* viewport = Box("Viewport", nullptr, {0, 0}, {200, 200});
    viewport->AddComponent<Mask>();
    GameObject* item = Box("Item", viewport, {0, 150}, {100, 200});  // sticks out above the mask

    // The item covers y 50 to 250 and the mask ends at 100. At 60 both hold the point; at 150 the
    // item is there but masked, so Below is hit.
    EXPECT_EQ(EventSystem::Raycast({0, 60}), item);
    EXPECT_EQ(EventSystem::Raycast({0, 150}), below);
    // With the mask off the same point hits the item, which shows that the mask alone hid it.
    viewport->GetComponent<Mask>()->SetEnabled(false);
    EXPECT_EQ(EventSystem::Raycast({0, 150}), item);
}

TEST_F(EventRoutingTest, ACanvasGroupStopsInteractionButNotThePointer) {
    GameObject* panel = Box("Panel", nullptr, {0, 0}, {400, 400});
    auto* button = Box("Button", panel, {0, 0}, {100, 100})->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* group = panel->AddComponent<CanvasGroup>();

    group->interactable = false;
    Tap({0, 0});
    EXPECT_EQ(clicks, 0);
    // The button is still the object hit while its group forbids interaction, so the tap is
    // swallowed and does not fall through to something below.
    EXPECT_EQ(EventSystem::Raycast({0, 0}), button->gameObject());
    group->interactable = true;
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    // The group allows interaction again here, so this time the button's own switch is what stops
    // the click.
    button->SetInteractable(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
}

struct Gesture {
    const char* name;
    // The press is at (0, 0), so this is also the distance moved.
    Vector2 releaseAt;
    Events pressed;  // what the pressed child receives
    Events dragged;  // what the draggable parent receives
};

// Test names and failure messages show the case's name.
void PrintTo(const Gesture& c, std::ostream* os) {
    *os << c.name;
}

class GestureTest : public UiScene, public ::testing::WithParamInterface<Gesture> {};

// A pressable child inside a draggable list, as a card in a scroll view.
TEST_P(GestureTest, ClickUnlessTheMovePassesTheDragThreshold) {
    GameObject* list = Box("List", nullptr, {0, 0}, {1000, 1000}, true);
    GameObject* card = Box("Card", list, {0, 0}, {100, 100});
    auto* listRec = list->AddComponent<EventRecorder>();
    auto* cardRec = card->AddComponent<ClickRecorder>();
    // Set here so that the cases have a known limit: 9 stays under it and 30 passes it.
    EventSystem::Instance().dragThreshold = 10;
    DragTo({0, 0}, GetParam().releaseAt, 4);

    EXPECT_EQ(cardRec->events, GetParam().pressed);
    // The number of drag events depends on how many steps the move takes, so repeats are merged
    // before comparing.
    EXPECT_EQ(Collapsed(listRec->events), GetParam().dragged);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, GestureTest,
    ::testing::Values(Gesture{"StillIsAClick", {0, 0}, {"down", "up", "click"}, {}},
                      Gesture{"UnderTheThresholdIsAClick", {0, 9}, {"down", "up", "click"}, {}},
                      Gesture{"PastTheThresholdIsADrag", {0, 30}, {"down", "up"}, {"begin", "drag", "end"}},
                      Gesture{"LeavingTheCardIsADrag", {300, 0}, {"down", "up"}, {"begin", "drag", "end"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventRoutingTest, ReleasingOverAnotherObjectIsNoClick) {
    GameObject* a = Box("A", nullptr, {-200, 0}, {100, 100});
    GameObject* b = Box("B", nullptr, {200, 0}, {100, 100});
    auto* aRec = a->AddComponent<ClickRecorder>();
    auto* bRec = b->AddComponent<ClickRecorder>();

    Press({-200, 0});
    Move({200, 0});
    Release({200, 0});

    // The release goes to the object that was pressed, even with the pointer over B. A click would
    // need the release over A as well.
    EXPECT_EQ(aRec->events, (Events{"down", "up"}));
    EXPECT_TRUE(bRec->events.empty());
}

TEST_F(EventRoutingTest, EveryHandlerOnTheObjectTakesTheEventAndTheWheelGoesUp) {
    GameObject* list = Box("List", nullptr, {0, 0}, {400, 400});
    Box("Row", list, {0, 0}, {100, 100});
    auto* first = list->AddComponent<EventRecorder>();
    auto* second = list->AddComponent<EventRecorder>();

    Tap({0, 0});
    // The wheel is sent at the row, which has no recorder, so it has to climb to the list as the
    // tap did.
    EventSystem::Instance().ProcessScroll({0, 0}, {0, 1});

    EXPECT_EQ(first->events, (Events{"down", "up", "click", "scroll"}));
    EXPECT_EQ(second->events, first->events);
}

TEST_F(EventRoutingTest, APressSelectsWhatTakesSelectionAndDeselectsTheRest) {
    // Implementing ISelectHandler is what lets a box take the selection; the log keeps the order
    // of the two calls.
    struct Field : Component, ISelectHandler, IDeselectHandler {
        Events log;
        void OnSelect() override { log.push_back("select"); }
        void OnDeselect() override { log.push_back("deselect"); }
    };
    GameObject* a = Box("A", nullptr, {-200, 0}, {100, 100});
    GameObject* b = Box("B", nullptr, {200, 0}, {100, 100});
    auto* fa = a->AddComponent<Field>();
    auto* fb = b->AddComponent<Field>();

    Tap({-200, 0});
    Tap({200, 0});
    // A press on empty space clears the selection, which gives the second field its deselect.
    Tap({0, 500});  // nothing there

    EXPECT_EQ(fa->log, (Events{"select", "deselect"}));
    EXPECT_EQ(fb->log, (Events{"select", "deselect"}));
    EXPECT_EQ(EventSystem::Instance().selected(), nullptr);
}

TEST_F(EventRoutingTest, APressedObjectDestroyedBeforeTheReleaseIsForgotten) {
    GameObject* a = Box("A", nullptr, {0, 0}, {100, 100});
    // The recorder's pointer is not kept, because it would dangle once the object is destroyed.
    a->AddComponent<EventRecorder>();
    Press({0, 0});
    GameObject::Destroy(a);
    // A frame passes between the destruction and the release, so the release arrives when the
    // pressed object is gone.
    Frame();
    Release({0, 0});  // must not reach the destroyed object
    EXPECT_EQ(EventSystem::Raycast({0, 0}), nullptr);
}

TEST_F(EventRoutingTest, TheFrameInputReachesThePointerAndTheBackKey) {
    GameObject* a = Box("A", nullptr, {0, 0}, {100, 100});
    auto* rec = a->AddComponent<EventRecorder>();

    // Press and release fall in the same frame, and both must be handled in order for the click to
    // come out.
    Input::PointerPressed({0, 0});
    Input::PointerReleased({0, 0});
    Input::KeyPressed(Input::Key::Escape);
    EventSystem::Instance().ProcessInput();
    EXPECT_TRUE(EventSystem::Instance().backKeyDown());
    // Starting a new frame drops the old input. The second ProcessInput must therefore add no
    // further events and report the back key as up.
    Input::BeginFrame();
    EventSystem::Instance().ProcessInput();

    EXPECT_EQ(rec->events, (Events{"down", "up", "click"}));
    EXPECT_FALSE(EventSystem::Instance().backKeyDown());
}

}  // namespace
