/*
 * Sends the text commands tap, type, back, drag and scroll to a live scene and checks the JSON
 * answer together with what the widgets themselves received. A test rearranges the objects
 * provided by the fixture, calls Ask with one command line, and then reads the answer, the click
 * counters and `frames`, which shows how long the command took. Small components attached to scene
 * objects record the input or disturb it as it arrives. A press and its release fall in different
 * frames, so the tests also look at what happens between the two and in the frames after the
 * answer.
 */
#include <functional>
#include <optional>
#include <string>

#include "automation_fixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"

namespace {

using nlohmann::json;

// What stands in the way of a tap on the guest button, and what the tap then does.
struct TapCase {
    // Becomes the last part of the gtest name, so it has to be unique within the suite and made of
    // letters and digits.
    const char* name;
    // Runs before the command is sent, so the obstacle is in place when the tap looks for its
    // target.
    std::function<void(GameObject* guest, GameObject* popupParent)> setUp;
    bool ok;
    // A fragment looked up inside the answer's error text, so a case pins down the reason without
    // repeating the whole message.
    const char* error;
    int clicks;
};

void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

// An object with an image over the whole canvas, drawn over what came before it.
GameObject* Sheet(const std::string& name, GameObject* parent) {
    GameObject* object = GameObject::Create(name, parent);
    object->rectTransform().sizeDelta = {1080, 1920};
    // The image is what catches the pointer. With raycastTarget off, or under a group that does
    // not block raycasts, a graphic lets the tap pass.
    object->AddComponent<Image>();
    return object;
}

// Moves its object far away when pressed, as an entrance tween moves a button under the finger.
class RunsAwayOnPress : public Component, public IPointerDownHandler {
public:
    // The tap keeps pointing at the old place, so by the release in the next frame the button is
    // no longer under the pointer and no click may come of it.
    void OnPointerDown(PointerEventData&) override { rectTransform().anchoredPosition = {0, 600}; }
};

class TapTest : public AutomationScene, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapTest, ATapDoesWhatAPersonsWould) {
    const TapCase& c = GetParam();
    c.setUp(guest, popupParent);

    json answer = Ask("tap UIParent/UITitle/BtnGuest");

    EXPECT_EQ(answer["ok"], c.ok) << answer;
    // Reads the error through value() because a successful answer may have no such key, and
    // converting a missing entry to a string would throw.
    EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos) << answer;
    // Checked for refused taps too: an answer of false must also mean that the button was not
    // clicked.
    EXPECT_EQ(guestClicks, c.clicks);
    // Down in the frame that read it, up in the next.
    EXPECT_EQ(frames, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Covers, TapTest,
    ::testing::Values(
        TapCase{"Open", [](GameObject*, GameObject*) {}, true, "", 1},
        TapCase{"ByItsLabel",
                [](GameObject* guest, GameObject*) { guest->GetComponent<Image>()->raycastTarget = false; },
                true, "", 1},
        TapCase{"CoveredByAnOverlay",
                [](GameObject*, GameObject* popups) { Sheet("Block", Sheet("UIBlockNetwork", popups)); },
                false, "is covered by PopupParent/UIBlockNetwork/Block", 0},
        TapCase{"OverlayLetsThePointerThrough",
                [](GameObject*, GameObject* popups) {
                    // The veil has the same covering image as the case before. The one difference
                    // is blocksRaycasts, so the two cases together show that the flag decides, not
                    // the picture.
                    GameObject* overlay = Sheet("Veil", popups);
                    overlay->AddComponent<CanvasGroup>()->blocksRaycasts = false;
                },
                true, "", 1},
        TapCase{"NotInteractable",
                [](GameObject* guest, GameObject*) { guest->GetComponent<Button>()->SetInteractable(false); },
                false, "is not interactable", 0},
        TapCase{"InAGroupThatDoesNotReact",
                [](GameObject* guest, GameObject*) {
                    // The group sits on the button's parent while the button's own flag stays on,
                    // so the refusal has to come from looking up the tree.
                    guest->parent()->AddComponent<CanvasGroup>()->interactable = false;
                },
                false, "is not interactable", 0},
        TapCase{"MovedBeforeTheRelease",
                [](GameObject* guest, GameObject*) { guest->AddComponent<RunsAwayOnPress>(); }, false,
                "the release did not complete a click on UIParent/UITitle/BtnGuest: nothing took the pointer",
                0},
        TapCase{"NothingToHit",
                [](GameObject* guest, GameObject*) {
                    // Both parts have to go. The case ByItsLabel shows that the label alone still
                    // carries a tap to the button when the image ignores raycasts.
                    guest->GetComponent<Image>()->raycastTarget = false;
                    guest->Find("Label")->SetActive(false);
                },
                false, "nothing at the centre", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutomationScene, ATapOffTheCanvasIsRefused) {
    // The canvas ends 540 points right of its centre, so a button moved 2000 to the right has its
    // centre far outside.
    guest->rectTransform().anchoredPosition = {2000, 0};
    json answer = Ask("tap UIParent/UITitle/BtnGuest");
    EXPECT_FALSE(answer["ok"]);
    EXPECT_NE(answer["error"].get<std::string>().find("off the canvas"), std::string::npos) << answer;
    // Refused in the frame that read the command: nothing was pressed, so there is no second frame
    // for a release.
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(guestClicks, 0);
}

TEST_F(AutomationScene, TheClickComesWithTheRelease) {
    // Submitted directly instead of through Ask, so that the test can run single frames and look
    // at the button between the press and the release.
    channel->Submit("tap UIParent/UITitle/BtnGuest");
    Frame(kFrame);
    EXPECT_TRUE(guest->GetComponent<Button>()->isPressed());
    EXPECT_EQ(guestClicks, 0);
    // The second frame brings the release, which ends the pressed state and fires the click.
    Frame(kFrame);
    EXPECT_FALSE(guest->GetComponent<Button>()->isPressed());
    EXPECT_EQ(guestClicks, 1);
}

class TypeTest : public AutomationScene {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the field is placed under the title object.
        AutomationScene::SetUp();
        GameObject* object = Box("Nickname", title, {0, 200}, {600, 100});
        field = object->AddComponent<InputField>();
        field->textComponent = Box("Text", object, {0, 0}, {560, 80}, true)->AddComponent<Text>();
        // Low enough that the typed text in the first test runs into it.
        field->characterLimit = 8;
    }
    InputField* field = nullptr;
};

TEST_F(TypeTest, TypingFocusesTheFieldAndTypesThroughTheFramesInput) {
    // Text already in the field takes three of the eight characters. Typing \"Kim Lee  x\" after
    // it leaves room for five, \"Kim L\", which gives \"Mr Kim L\".
    field->SetText("Mr ");

    json answer = Ask("type UIParent/UITitle/Nickname Kim Lee  x");

    EXPECT_TRUE(answer["ok"]) << answer;
    // The rest of the line, spaces kept, cut at the field's limit as a person's typing is.
    EXPECT_EQ(answer["text"], "Mr Kim L");
    EXPECT_EQ(field->text(), "Mr Kim L");
    EXPECT_TRUE(field->isFocused());
    // Focus is checked on both sides: the field thinks it has it, and the event system names the
    // same object as selected.
    EXPECT_EQ(EventSystem::Instance().selected(), field->gameObject());
    // Press, release and typing, then the answer.
    EXPECT_EQ(frames, 3);
    Frames(2, kFrame);
    EXPECT_EQ(field->text(), "Mr Kim L") << "typed once";
}

TEST_F(TypeTest, ACoveredFieldIsNotTypedInto) {
    // As large as the canvas and under the popup parent, so it lies over the field and takes the
    // pointer at the field's centre.
    Box("Popup", popupParent, {0, 0}, {1080, 1920});
    json answer = Ask("type UIParent/UITitle/Nickname Kim");
    EXPECT_FALSE(answer["ok"]);
    EXPECT_NE(answer["error"].get<std::string>().find("is covered by PopupParent/Popup"), std::string::npos);
    // Two more frames give any text that was still queued the chance to arrive before the field is
    // checked to be empty.
    Frames(2, kFrame);
    EXPECT_EQ(field->text(), "");
}

// Notes the frames in which the back key was down.
class BackKeyRecorder : public Component {
public:
    int seen = 0;
    // Update runs once a frame, so the sum is the number of frames that saw the key down, not the
    // number of key events.
    void Update() override { seen += EventSystem::Instance().backKeyDown() ? 1 : 0; }
};

TEST_F(AutomationScene, BackPressesTheBackKeyForOneFrame) {
    auto* recorder = title->AddComponent<BackKeyRecorder>();
    json answer = Ask("back");
    EXPECT_TRUE(answer["ok"]) << answer;
    EXPECT_EQ(frames, 2) << "answered once the screens have seen it";
    // The answer comes while the count could still grow. Two further frames show that the key was
    // let go again and the count stays at one.
    Frames(2, kFrame);
    EXPECT_EQ(recorder->seen, 1);
}

}  // namespace

namespace {

// Follows the finger while dragged and remembers where it was let go.
class Draggable : public Component,
                  public IPointerDownHandler,
                  public IDragHandler,
                  public IPointerUpHandler {
public:
    int drags = 0;
    // Empty until the release arrives, which keeps a release that never came apart from one at the
    // origin.
    std::optional<Vector2> upAt;
    void OnPointerDown(PointerEventData&) override {}
    void OnDrag(PointerEventData& data) override {
        ++drags;
        // Puts the object's own position on the pointer, with no offset for where it was gripped.
        // That is why the card must end exactly at the slot's centre.
        rectTransform().SetPosition({data.position.x, data.position.y, 0});
    }
    void OnPointerUp(PointerEventData& data) override { upAt = data.position; }
};

TEST_F(AutomationScene, ADragCarriesTheObjectToTheOtherAndLetsGoThere) {
    GameObject* card = Box("Card", title, {-200, 400}, {200, 280});
    auto* drag = card->AddComponent<Draggable>();
    Box("Slot", title, {300, -500}, {150, 200});

    json answer = Ask("drag UIParent/UITitle/Card UIParent/UITitle/Slot");

    EXPECT_TRUE(answer["ok"]) << answer;
    EXPECT_EQ(answer["hit"], "UIParent/UITitle/Card");
    // A single jump to the target would give one drag call. At least two prove that the pointer
    // travelled in steps.
    EXPECT_GE(drag->drags, 2) << "moved over several frames";
    ASSERT_TRUE(drag->upAt.has_value());
    EXPECT_EQ(*drag->upAt, (Vector2{300, -500}));
    // The last drag step must already have reached the slot, since the release handler only notes
    // its position and does not move the card.
    EXPECT_EQ(card->rectTransform().position(), (Vector3{300, -500, 0}));

    // The guest button has no drag handler, so the command is refused although the same button can
    // be tapped.
    answer = Ask("drag UIParent/UITitle/BtnGuest UIParent/UITitle/Slot");
    EXPECT_FALSE(answer["ok"]);
    EXPECT_NE(answer.value("error", "").find("can be dragged"), std::string::npos) << answer;
    EXPECT_FALSE(Ask("drag UIParent/UITitle/Card")["ok"]) << "two paths";
}

}  // namespace

namespace {

// A list of two buttons in a masked viewport 400 high, the second one below what it shows: on the
// canvas, but hidden by the mask until the list is scrolled 800 up.
class ScrollTest : public AutomationScene {
protected:
    void SetUp() override {
        AutomationScene::SetUp();
        GameObject* list = Box("List", title, {0, 200}, {600, 400}, true);
        view = list->AddComponent<ScrollRect>();
        view->horizontal = false;
        GameObject* viewport = Box("Viewport", list, {0, 0}, {600, 400});
        viewport->AddComponent<Mask>();
        // The content is 1200 high and centred 400 below the viewport's centre, so it reaches from
        // 200 above that centre to 1000 below it. Its top edge meets the viewport's top edge, and
        // 1200 - 400 = 800 is left to scroll.
        GameObject* content = Box("Content", viewport, {0, -400}, {600, 1200}, true);
        view->viewport = viewport;
        view->content = content;
        CountedButton(content, "Near", {0, 300}, &nearClicks);
        // Far starts at 200 - 400 - 500 = -700 on the canvas, below the viewport's lower edge at
        // 0. Scrolled up by 800 it stands at 100, inside the viewport.
        CountedButton(content, "Far", {0, -500}, &farClicks);
    }

    ScrollRect* view = nullptr;
    int nearClicks = 0;
    int farClicks = 0;
};

TEST_F(ScrollTest, AScrollMovesTheListUnderTheFingerAndBringsHiddenItemsInReach) {
    // Without inertia the list stops with the finger, so the scrolled distance can be compared
    // exactly.
    view->inertia = false;
    const std::string far = "tap UIParent/UITitle/List/Viewport/Content/Far";
    json refused = Ask(far);
    EXPECT_FALSE(refused["ok"]) << "hidden by the viewport: " << refused;
    EXPECT_EQ(farClicks, 0);

    json answer = Ask("scroll UIParent/UITitle/List/Viewport/Content/Near 0 800", 60);

    EXPECT_TRUE(answer["ok"]) << answer;
    EXPECT_EQ(answer["view"], "UIParent/UITitle/List");
    EXPECT_EQ(answer["scrolledY"], 800.0);
    // The finger starts at Near's centre, 200 - 400 + 300 = 100 on the canvas, and ends 800
    // higher.
    EXPECT_EQ(answer["toY"], 900.0);
    EXPECT_EQ(nearClicks, 0) << "a finger that moves clicks nothing";
    // The same tap that was refused before now succeeds, so the scroll really moved the button
    // into the visible part.
    EXPECT_TRUE(Ask(far)["ok"]);
    EXPECT_EQ(farClicks, 1);
}

TEST_F(ScrollTest, AFlingPastTheEndIsAnsweredOnceTheListHasSprungBack) {
    json answer = Ask("scroll UIParent/UITitle/List/Viewport/Content/Near 0 800", 60);

    EXPECT_TRUE(answer["ok"]) << answer;
    // 800 is the full scroll range, so however far the fling overshoots, the list has to settle
    // there. The tolerance leaves room for the last bit of the spring.
    EXPECT_NEAR(answer.value("scrolledY", 0.0), 800.0, 0.5) << "back at the bottom edge";
    // The press, eight moves and the lift take ten frames.
    EXPECT_GT(frames, 11) << "the list carried on and sprang back after the lift";
    // An answer sent while the list was still moving would show up as a different position four
    // frames later.
    const Vector2 rest = view->contentPosition();
    Frames(4, kFrame);
    EXPECT_EQ(view->contentPosition(), rest) << "at rest when answered";
}

TEST_F(ScrollTest, WhatDoesNotScrollIsNotScrolled) {
    GameObject* card = Box("Card", title, {0, -600}, {200, 280});
    // The card accepts drags but is no scroll view and lies in none, so being draggable must not
    // be enough for the scroll command.
    card->AddComponent<Draggable>();

    json answer = Ask("scroll UIParent/UITitle/Card 0 300", 60);

    EXPECT_FALSE(answer["ok"]);
    EXPECT_EQ(answer["error"], "nothing at the centre of UIParent/UITitle/Card scrolls") << answer;
}

}  // namespace
