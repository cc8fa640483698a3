/*
 * Submits text lines to the automation channel over a small UI tree and checks the JSON answers
 * and the frame in which they arrive. Simple queries share one table, where a row holds a line and
 * one fact of its answer; waits, quitting and shutdown have tests that step the frames themselves.
 * The channel works through lines in order, so a command that waits holds back those behind it.
 * The fixture hands `root`, `scene`, `uid` and `fighterChar` to the channel through callbacks, so
 * a test changes the game's state by assigning to them.
 */
#include <string>

#include "automation_fixture.h"
#include "platform/engine/Application.h"
#include "platform/ui/InputField.h"

namespace {

using nlohmann::json;

// A line, and a fact its answer must hold: a field's value, or a part of the error.
struct QueryCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    std::string line;
    // The value "error" selects the failure branch of the test, where `value` is a part of the
    // message instead of the whole field.
    const char* field;
    json value;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// QueryCase.
void PrintTo(const QueryCase& c, std::ostream* os) {
    *os << c.name;
}

class QueryTest : public AutomationScene, public ::testing::WithParamInterface<QueryCase> {
protected:
    void SetUp() override {
        AutomationScene::SetUp();
        // Inactive and without any Text, so it serves both the rows about hidden objects and the
        // one about missing text.
        Box("Hidden", title, {0, 300}, {100, 100})->SetActive(false);
        CountedButton(title, "My Button", {0, 300}, &guestClicks);
        GameObject* name = Box("Name", title, {0, 0}, {600, 100});
        auto* field = name->AddComponent<InputField>();
        // The text component is connected before SetText; the `texts` row expects "Kim" to show up
        // in this child.
        field->textComponent = Box("Text", name, {0, 0}, {560, 80}, true)->AddComponent<Text>();
        field->SetText("Kim");
    }
};

TEST_P(QueryTest, AnswersWhatIsThere) {
    const QueryCase& c = GetParam();
    json answer = Ask(c.line);
    // Ask gives null when no answer came within its frame limit; stopping here keeps the lookups
    // below from running on it.
    ASSERT_TRUE(answer.is_object()) << c.line;
    EXPECT_EQ(frames, 1) << "answered in the frame that read it";
    // For "find A/B" this is "find". A line without a space, such as "state", makes find return
    // npos, and substr then takes the whole line.
    std::string command = c.line.substr(0, c.line.find(' '));
    EXPECT_EQ(answer["command"], command) << answer;
    if (std::string(c.field) == "error") {
        EXPECT_FALSE(answer["ok"]) << answer;
        EXPECT_NE(answer.value("error", "").find(c.value.get<std::string>()), std::string::npos) << answer;
    } else {
        EXPECT_TRUE(answer["ok"]) << answer;
        // On a non-const json object, operator[] adds a null for an absent key, so a missing field
        // fails this comparison instead of throwing.
        EXPECT_EQ(answer[c.field], c.value) << answer;
    }
}

// Some rows need working out. A closed popup lies in the pool but is still found under
// "PopupParent", while "Nowhere" is no layer and fails. The `texts` row follows the order in which
// the buttons and the field were created, without the hidden box. 1e999 overflows a double to
// infinity, and the 20-digit frame count exceeds 64 bits. The long scroll starts at the button's y
// of -300 and moves -700 to -1000, past the lower edge of a 1920-point canvas at -960.
INSTANTIATE_TEST_SUITE_P(
    Queries, QueryTest,
    ::testing::Values(
        QueryCase{"FindShown", "find UIParent/UITitle/BtnGuest", "active", true},
        QueryCase{"FindCentre", "find UIParent/UITitle/BtnGuest", "y", -300.0},
        QueryCase{"FindSize", "find UIParent/UITitle/BtnGuest", "width", 400.0},
        QueryCase{"FindInteractable", "find UIParent/UITitle/BtnGuest", "interactable", true},
        QueryCase{"FindQuotedName", "find \"UIParent/UITitle/My Button\"", "active", true},
        QueryCase{"ActiveHidden", "active UIParent/UITitle/Hidden", "active", false},
        QueryCase{"ActiveClosedPopup", "active PopupParent/UIPopupConfirm", "active", false},
        QueryCase{"ActiveInAClosedPopup", "active PopupParent/UIPopupConfirm/BtnOK", "pooled", true},
        QueryCase{"ActiveClosedPopupOfNoLayer", "active Nowhere/UIPopupConfirm", "error",
                  "no object at Nowhere/UIPopupConfirm"},
        QueryCase{"ActiveNothingInAClosedPopup", "active PopupParent/UIPopupConfirm/Nobody", "error",
                  "no object at PopupParent/UIPopupConfirm/Nobody"},
        QueryCase{"TextOfTheLabelBelow", "text UIParent/UITitle/BtnGuest", "text", "BtnGuest label"},
        QueryCase{"TextSaysWhere", "text UIParent/UITitle/BtnGuest", "from",
                  "UIParent/UITitle/BtnGuest/Label"},
        QueryCase{"TextOfAnInputField", "text UIParent/UITitle/Name", "text", "Kim"},
        QueryCase{"TextsShownInDrawingOrder", "texts UIParent/UITitle", "texts",
                  json::array({{{"path", "UIParent/UITitle/BtnGuest/Label"}, {"text", "BtnGuest label"}},
                               {{"path", "UIParent/UITitle/My Button/Label"}, {"text", "My Button label"}},
                               {{"path", "UIParent/UITitle/Name/Text"}, {"text", "Kim"}}})},
        QueryCase{"TextsOfAHiddenObject", "texts UIParent/UITitle/Hidden", "texts", json::array()},
        QueryCase{"State", "state", "scene", "TITLE"}, QueryCase{"StateBattle", "state", "battle", "NONE"},
        QueryCase{"Missing", "find UIParent/UITitle/Nobody", "error", "no object at UIParent/UITitle/Nobody"},
        QueryCase{"NoText", "text UIParent/UITitle/Hidden", "error", "no text at or below"},
        QueryCase{"EmptyName", "active UIParent//UITitle", "error", "is not a path"},
        QueryCase{"NoPath", "find", "error", "usage: find PATH"},
        QueryCase{"TwoPaths", "text UIParent UIParent", "error", "usage: text PATH"},
        QueryCase{"OpenQuote", "find \"UIParent/UITitle", "error", "quote is not closed"},
        QueryCase{"StuckQuote", "find \"UIParent\"x", "error", "must follow the closing quote"},
        QueryCase{"StateTakesNothing", "state now", "error", "usage: state"},
        QueryCase{"UnknownCommand", "dance UIParent", "error", "unknown command \"dance\""},
        QueryCase{"NegativeFrames", "frames -1", "error", "N must be a whole number"},
        QueryCase{"FractionFrames", "frames 2.5", "error", "N must be a whole number"},
        QueryCase{"HugeFrames", "frames 99999999999999999999", "error", "N must be a whole number"},
        QueryCase{"WordFrames", "frames ten", "error", "N must be a whole number"},
        QueryCase{"NaNSeconds", "wait-for UIParent/UITitle nan", "error", "SECONDS must be a number"},
        QueryCase{"InfiniteSeconds", "wait-for UIParent/UITitle 1e999", "error", "SECONDS must be a number"},
        QueryCase{"NegativeSeconds", "wait-scene LOBBY -2", "error", "SECONDS must be a number"},
        QueryCase{"UnknownScene", "wait-scene ARENA 1", "error",
                  "no scene \"ARENA\"; the scenes are NONE, TITLE"},
        QueryCase{"TypeWithoutText", "type UIParent/UITitle/Name", "error", "usage: type PATH TEXT"},
        QueryCase{"TypeIntoAButton", "type UIParent/UITitle/BtnGuest hi", "error", "is not an input field"},
        QueryCase{"TapHidden", "tap UIParent/UITitle/Hidden", "error", "is not shown"},
        QueryCase{"ScrollByAWord", "scroll UIParent/UITitle/BtnGuest 0 up", "error",
                  "DX and DY must be numbers of canvas points, not \"up\""},
        QueryCase{"ScrollWithoutDistance", "scroll UIParent/UITitle/BtnGuest 300", "error",
                  "usage: scroll PATH DX DY"},
        QueryCase{"ScrollOffTheCanvas", "scroll UIParent/UITitle/BtnGuest 0 -700", "error",
                  "the finger would leave the canvas at (0.0, -1000.0)"},
        QueryCase{"ScrollHidden", "scroll UIParent/UITitle/Hidden 0 100", "error", "is not shown"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutomationScene, LinesWithoutACommandAreAnsweredAndTheChannelGoesOn) {
    // The overlong line is one byte above the limit, the shortest that is refused. It must stay
    // last, because the check after the loop reads its answer with back().
    for (const std::string& line :
         std::vector<std::string>{"", "   ", "\r", std::string(Automation::kMaxLineBytes + 1, 'a')}) {
        json answer = Ask(line);
        EXPECT_FALSE(answer["ok"]) << answer;
        EXPECT_FALSE(answer.contains("command")) << answer;
    }
    EXPECT_NE(answers.back()["error"].get<std::string>().find("longer than"), std::string::npos);
    EXPECT_TRUE(Ask("state")["ok"]);
}

TEST_F(AutomationScene, StateNamesTheSignedInAccountOnceThereIsOne) {
    EXPECT_FALSE(Ask("state").contains("uid"));
    // The channel asks the callback again for each `state`, so the assignment is enough.
    uid = "aB3dE6gH9jK2mN5pQ8sT1vW4yZ7b";
    EXPECT_EQ(Ask("state")["uid"], uid);
}

TEST_F(AutomationScene, StateNamesTheFightersCharacterOnlyInABattle) {
    EXPECT_FALSE(Ask("state").contains("fighterChar"));
    fighterChar = 40002;
    EXPECT_EQ(Ask("state")["fighterChar"], 40002);
}

TEST_F(AutomationScene, WithoutTheUIRootPathsAreRefusedButWaitsWait) {
    GameObject* keep = root;
    root = nullptr;
    EXPECT_EQ(Ask("find UIParent")["error"], "the UI root does not exist yet");
    // `find` fails at once without a root, but a wait treats the missing root as an object not
    // shown yet and keeps trying.
    channel->Submit("wait-for UIParent/UITitle 5");
    Frame(kFrame);
    // With the root back, the next frame finds the title and ends the wait, long before its five
    // seconds are over.
    root = keep;
    Frame(kFrame);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers.back()["ok"]) << answers.back();
}

TEST_F(AutomationScene, WaitForTimesOutAfterItsFrames) {
    GameObject* later = Box("Later", title, {0, 0}, {100, 100});
    later->SetActive(false);

    // A quarter is exact in binary, so four frames add up to exactly 1.0 and the count does not
    // hang on rounding.
    json answer = Ask("wait-for UIParent/UITitle/Later 1");

    // One frame reads it, four quarter-second frames later the second is up.
    EXPECT_EQ(frames, 5);
    EXPECT_FALSE(answer["ok"]) << answer;
    // The frame that reads the line is not counted, so five frames run but the answer says four.
    EXPECT_NE(answer["error"].get<std::string>().find("after 4 frames"), std::string::npos) << answer;
}

TEST_F(AutomationScene, WaitForAnswersTheFrameTheObjectIsShown) {
    GameObject* later = Box("Later", title, {0, 0}, {100, 100});
    later->SetActive(false);
    channel->Submit("wait-for UIParent/UITitle/Later 10");
    // The first of these frames reads the line and the other two count as waiting; the frame after
    // the object is shown makes it three.
    Frames(3, kFrame);
    EXPECT_TRUE(answers.empty());

    later->SetActive(true);
    Frame(kFrame);

    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0]["ok"]) << answers[0];
    EXPECT_EQ(answers[0]["frames"], 3);
}

TEST_F(AutomationScene, WaitForAnAlreadyShownObjectAnswersAtOnce) {
    // With zero seconds the check is still made once, in the frame that reads the line: a shown
    // object succeeds with 0 frames, a missing one fails without waiting.
    json answer = Ask("wait-for UIParent/UITitle/BtnGuest 0");
    EXPECT_TRUE(answer["ok"]) << answer;
    EXPECT_EQ(answer["frames"], 0);
    EXPECT_FALSE(Ask("wait-for UIParent/UITitle/Nobody 0")["ok"]);
}

TEST_F(AutomationScene, WaitSceneFollowsTheGame) {
    channel->Submit("wait-scene LOBBY 10");
    Frames(2, kFrame);
    EXPECT_TRUE(answers.empty());
    // Two frames have passed, one reading and one waiting, so the next is the second counted
    // frame.
    scene = "LOBBY";
    Frame(kFrame);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["scene"], "LOBBY");
    EXPECT_EQ(answers[0]["frames"], 2);
}

TEST_F(AutomationScene, AWaitingCommandHoldsBackTheOnesAfterIt) {
    channel->Submit("frames 3");
    channel->Submit("state");
    // "frames 3" takes four frames, one to read it and three to count. `state` is answered in that
    // same fourth frame, as soon as the wait is over.
    Frames(3, kFrame);
    EXPECT_TRUE(answers.empty());

    Frame(kFrame);

    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]["command"], "frames");
    EXPECT_EQ(answers[0]["frames"], 3);
    EXPECT_EQ(answers[1]["command"], "state");
}

TEST_F(AutomationScene, QuitAnswersAndLeavesTheRestUnrun) {
    channel->Submit("quit");
    channel->Submit("tap UIParent/UITitle/BtnGuest");
    // The second frame shows that the tap stays queued after quitting instead of running one frame
    // late.
    Frames(2, kFrame);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0]["ok"]);
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(guestClicks, 0);

    // Destroying the channel answers what is still queued, through the callback that appends to
    // `answers`. The reset in TearDown then finds the optional already empty.
    channel.reset();

    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1]["command"], "tap");
    EXPECT_EQ(answers[1]["error"], "the game stopped before this command ran");
}

TEST_F(AutomationScene, ClosedInputQuitsOnceEverythingIsAnswered) {
    channel->Submit("frames 2");
    // Closing the input does not drop pending work: the quit comes in the third frame, together
    // with the answer to "frames 2".
    channel->InputClosed();
    Frames(2, kFrame);
    EXPECT_FALSE(Application::isQuitting());
    Frame(kFrame);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_TRUE(Application::isQuitting());
}

TEST_F(AutomationScene, AWaitCutShortIsAnswered) {
    channel->Submit("frames 100");
    // One frame lets the command start, so its answer says it did not finish; a command still
    // queued is told that it did not run.
    Frame(kFrame);
    channel.reset();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["command"], "frames");
    EXPECT_EQ(answers[0]["error"], "the game stopped before this command finished");
}

}  // namespace
