/*
 * Checks a text field's typing, editing keys, limit, paste, placeholder, caret and notifications.
 * The fixture builds a field with its text and placeholder objects and records both of its events.
 * Input goes in through the frame's input state, so a field must first be selected by a tap and a
 * frame must run before the text changes. Text is UTF-8, and Korean samples of three bytes a
 * character tell character counts from byte counts.
 */
#include "platform/engine/Clipboard.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui_scene.h"

namespace {

class InputFieldTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        GameObject* root = Box("Nickname", nullptr, {0, 0}, {600, 100});
        GameObject* label = Box("Text", root, {0, 0}, {560, 80}, true);
        hint = Box("Placeholder", root, {0, 0}, {560, 80}, true);
        text = label->AddComponent<Text>();
        field = root->AddComponent<InputField>();
        // The field writes to this Text and shows or hides the placeholder, so tests can check
        // what is visible as well as the field's own value.
        field->textComponent = text;
        field->placeholder = hint;
        field->onValueChanged.AddListener([this](const std::string& s) { values.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    }
    // Typing arrives with the frame's input, as the window delivers it.
    void TypeInFrame(const std::string& typed) {
        // The frame hands the text to the selected field; BeginFrame then clears it, so that a
        // later frame does not type it again.
        Input::TextTyped(typed);
        Frame();
        Input::BeginFrame();
    }
    void KeyInFrame(Input::Key key) {
        Input::KeyPressed(key);
        Frame();
        Input::BeginFrame();
    }

    InputField* field = nullptr;
    Text* text = nullptr;
    GameObject* hint = nullptr;
    std::vector<std::string> values;
    std::vector<std::string> ended;
};

struct LimitCase {
    const char* name;
    // Counted in characters; 0 means no limit.
    int limit;
    std::string typed;
    std::string kept;
};

// Test names and failure messages show the case's name.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class InputLimitTest : public InputFieldTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(InputLimitTest, TheLimitCountsCharactersNotBytes) {
    field->characterLimit = GetParam().limit;
    Tap({0, 0});
    TypeInFrame(GetParam().typed);
    EXPECT_EQ(field->text(), GetParam().kept);
    // The visible label must be cut in the same way as the field's value.
    EXPECT_EQ(text->text, GetParam().kept);
}

// MixedScripts keeps four characters, which are eight bytes. In LineBreaksDropped the line break
// and tab go before the limit is applied: counted among the first four characters, they would have
// pushed out the c.
INSTANTIATE_TEST_SUITE_P(Limits, InputLimitTest,
                         ::testing::Values(LimitCase{"KoreanUnderTheLimit", 8, "스파크듀얼", "스파크듀얼"},
                                           LimitCase{"KoreanCutAtTheLimit", 3, "스파크듀얼", "스파크"},
                                           LimitCase{"MixedScripts", 4, "ab한글cd", "ab한글"},
                                           LimitCase{"NoLimit", 0, "가나다라마바사아자차카타파하",
                                                     "가나다라마바사아자차카타파하"},
                                           LimitCase{"LineBreaksDropped", 4, "a\nb\tc", "abc"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputFieldTest, TypingGoesOnlyToTheSelectedField) {
    // Nothing is selected yet, so this text is dropped and not held back for the later tap.
    TypeInFrame("lost");
    EXPECT_EQ(field->text(), "");
    Tap({0, 0});
    EXPECT_TRUE(field->isFocused());
    TypeInFrame("듀");
    TypeInFrame("얼");
    EXPECT_EQ(field->text(), "듀얼");
    // Every change reports the whole text, not just the added part.
    EXPECT_EQ(values, (std::vector<std::string>{"듀", "듀얼"}));
}

TEST_F(InputFieldTest, EditingKeysWorkOnWholeCharacters) {
    Tap({0, 0});
    TypeInFrame("한글ab");
    // The caret is behind all four characters; two steps left put it at 2, between 글 and a.
    KeyInFrame(Input::Key::Left);
    KeyInFrame(Input::Key::Left);
    KeyInFrame(Input::Key::Backspace);  // removes 글, all three bytes
    EXPECT_EQ(field->text(), "한ab");
    EXPECT_EQ(field->caretPosition(), 1);
    // Home puts the caret at 0, so Delete removes 한 and the next typed character goes in front of
    // ab.
    KeyInFrame(Input::Key::Home);
    KeyInFrame(Input::Key::Delete);
    EXPECT_EQ(field->text(), "ab");
    TypeInFrame("가");
    EXPECT_EQ(field->text(), "가ab");
}

TEST_F(InputFieldTest, PasteTakesTheClipboardUpToTheLimit) {
    field->characterLimit = 5;
    Tap({0, 0});
    TypeInFrame("방");
    Clipboard::SetText("12345678");
    KeyInFrame(Input::Key::Paste);
    // One of five places is taken, so four of the eight pasted characters fit.
    EXPECT_EQ(field->text(), "방1234");
    Clipboard::SetText("더");
    KeyInFrame(Input::Key::Paste);
    EXPECT_EQ(field->text(), "방1234");
}

TEST_F(InputFieldTest, ThePlaceholderShowsOnlyWhileTheTextIsEmpty) {
    Frame();
    EXPECT_TRUE(hint->activeSelf());
    // From here on no frame runs, so SetText itself must switch the placeholder.
    field->SetText("x");
    EXPECT_FALSE(hint->activeSelf());
    field->SetText("");
    EXPECT_TRUE(hint->activeSelf());
}

TEST_F(InputFieldTest, LeavingTheFieldEndsTheEditOnce) {
    Box("Elsewhere", nullptr, {0, 500}, {100, 100});
    Tap({0, 0});
    TypeInFrame("77");
    Tap({0, 500});
    EXPECT_FALSE(field->isFocused());
    Tap({0, 0});
    KeyInFrame(Input::Key::Return);
    // Two edits ended, one by a tap elsewhere and one by Return, and each is reported once, even
    // though the second changed nothing.
    EXPECT_EQ(ended, (std::vector<std::string>{"77", "77"}));
    TypeInFrame("8");
    EXPECT_EQ(field->text(), "77");
}

TEST_F(InputFieldTest, TheCaretBlinksOnlyWhileTheFieldIsSelected) {
    // The caret object does not exist until the field is first selected.
    EXPECT_EQ(text->gameObject()->Find("Caret"), nullptr);
    Tap({0, 0});
    Frame();
    GameObject* caret = text->gameObject()->Find("Caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->activeSelf());
    // The caret never takes the pointer from the field.
    EXPECT_NE(EventSystem::Raycast(caret->rectTransform().position().xy()), caret);
    Frames(40);  // past half a blink
    EXPECT_FALSE(caret->activeSelf());
    Frames(30);
    EXPECT_TRUE(caret->activeSelf());
    // The caret is visible at this moment, so it is the deactivation that hides it and not the
    // blink.
    field->DeactivateInputField();
    EXPECT_FALSE(caret->activeSelf());
}

TEST_F(InputFieldTest, SetTextCutsToTheLimitInCharacters) {
    field->characterLimit = 2;
    field->SetText("안녕하세요");
    EXPECT_EQ(field->text(), "안녕");
    field->SetTextWithoutNotify("하세요");
    EXPECT_EQ(field->text(), "하세");
    // The change event carries the text after the cut, and the second call, though cut as well,
    // adds no entry.
    EXPECT_EQ(values, (std::vector<std::string>{"안녕"}));
}

}  // namespace
