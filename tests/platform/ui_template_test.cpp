/*
 * Tests how JSON templates become trees of UI objects, and how mistakes in them are reported. A
 * test writes its files into a scratch assets folder, loads or instantiates them through
 * Resources, then inspects the resulting objects and the captured log. Valid templates cover
 * settings, links between elements, added component kinds and includes; a table of broken ones
 * covers the errors. The last tests cover checked lookups, which log in normal play and throw in
 * strict mode.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/engine/Application.h"
#include "platform/engine/LogCapture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/MissingElementError.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/StrictMode.h"
#include "platform/ui/Template.h"
#include "platform/ui/TemplateSettings.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui_scene.h"

namespace {

namespace fs = std::filesystem;

// Templates written into a scratch assets folder for each test.
class TemplateTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        // The test's name gives each test its own folder. In a parameterised test that name
        // contains a '/', so the folder is nested, and create_directories makes the levels in
        // between.
        dir =
            fs::path(::testing::TempDir()) /
            ("ui_templates_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "UI/Prefab/Popup");
        Application::SetAssetsPath(dir);
        // Templates are cached by path and many tests reuse the same path, such as UIBad for each
        // broken case. Without this, a test could be given the tree of an earlier one.
        Resources::Clear();
    }
    // Undoes the setup from the inside out: the scene goes first, then the cached templates, then
    // the assets path, and the files last, when nothing points at the folder.
    void TearDown() override {
        UiScene::TearDown();
        Resources::Clear();
        Application::SetAssetsPath({});
        fs::remove_all(dir);
    }
    // Takes the path in the form Resources uses, without the extension. The stream is a temporary,
    // so the file is closed before the next statement loads it. Only UI/Prefab/Popup and its
    // parents exist; another folder would have to be created first.
    void Write(const std::string& path, const std::string& json) {
        std::ofstream(dir / (path + ".json")) << json;
    }

    fs::path dir;
};

// Has eight objects: the root, Message, OK, BtnOK, YesNo, A, Bare and B. The toggles reach the
// same group by two routes, ".." for the parent and "/YesNo" from the root. Bare has no image, and
// YesNo starts inactive, so links and lookups must also work inside an inactive part. Tests below
// depend on these names and on the count.
const char* kConfirm = R"({
  "rect": {"stretch": true},
  "components": [{"type": "Image", "color": "#00000080"}],
  "children": [
    {"name": "Message", "rect": {"position": [0, 200], "size": [800, 300]},
     "components": [{"type": "Text", "text": "hello", "fontSize": 44, "alignment": "MiddleCenter",
                     "bestFit": true, "minSize": 20, "maxSize": 50, "color": [1, 0, 0]}]},
    {"name": "OK", "children": [
      {"name": "BtnOK", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                 "position": [0, 40], "size": [-80, 120], "scale": [2, 2], "rotation": 90},
       "components": [{"type": "Image"}, {"type": "Button", "targetGraphic": ""}]}]},
    {"name": "YesNo", "active": false, "components": [{"type": "ToggleGroup"}], "children": [
      {"name": "A", "components": [{"type": "Image"}, {"type": "Toggle", "group": "..", "isOn": true}]},
      {"name": "Bare", "components": [{"type": "Toggle", "group": ".."}]},
      {"name": "B", "components": [{"type": "Image"}, {"type": "Toggle", "group": "/YesNo", "enabled": false}]}]}
  ]
})";

TEST_F(TemplateTest, InstantiationBuildsTheTreeWithItsSettings) {
    Write("UI/Prefab/Popup/UIPopupConfirm", kConfirm);
    GameObject* parent = GameObject::Create("PopupParent");
    LogCapture log;

    GameObject* root = Resources::Instantiate("UI/Prefab/Popup/UIPopupConfirm", parent);

    ASSERT_NE(root, nullptr);
    // The message after << is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
    EXPECT_EQ(root->path(), "PopupParent/UIPopupConfirm");  // named after its file
    // "stretch" stands for anchors at the parent's corners with no extra size, so the root fills
    // its parent.
    EXPECT_EQ(root->rectTransform().anchorMax, (Vector2{1, 1}));
    EXPECT_EQ(root->rectTransform().sizeDelta, (Vector2{0, 0}));
    // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.5.
    EXPECT_EQ(root->GetComponent<Image>()->color, (Color{0, 0, 0, 128 / 255.0f}));

    auto* text = root->Find("Message")->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "hello");
    EXPECT_EQ(text->fontSize, 44);
    EXPECT_EQ(text->alignment, Text::Anchor::MiddleCenter);
    EXPECT_TRUE(text->bestFit);
    EXPECT_EQ(text->maxSize, 50);
    // A colour of three numbers gets an alpha of 1.
    EXPECT_EQ(text->color, (Color{1, 0, 0, 1}));

    GameObject* ok = root->Find("OK/BtnOK");
    const RectTransform& rt = ok->rectTransform();
    EXPECT_EQ(rt.anchorMax, (Vector2{1, 0}));
    EXPECT_EQ(rt.pivot, (Vector2{0.5f, 0}));
    EXPECT_EQ(rt.anchoredPosition, (Vector2{0, 40}));
    // The anchors span the parent's width, so -80 makes the button 80 narrower than its parent
    // instead of giving it a negative width.
    EXPECT_EQ(rt.sizeDelta, (Vector2{-80, 120}));
    // The template gives two numbers for the scale; z is filled in as 1.
    EXPECT_EQ(rt.localScale, (Vector3{2, 2, 1}));
    EXPECT_FLOAT_EQ(rt.localRotation, 90);
    auto* button = ok->GetComponent<Button>();
    EXPECT_EQ(button->targetGraphic(), ok->GetComponent<Image>());

    GameObject* yesNo = root->Find("YesNo");
    EXPECT_FALSE(yesNo->activeSelf());
    auto* a = yesNo->Find("A")->GetComponent<Toggle>();
    auto* b = yesNo->Find("B")->GetComponent<Toggle>();
    EXPECT_EQ(a->group(), yesNo->GetComponent<ToggleGroup>());
    // ".." on A and "/YesNo" on B must resolve to the same group component.
    EXPECT_EQ(b->group(), a->group());
    // A widget without a named target tints its own image, if it has one.
    EXPECT_EQ(a->targetGraphic(), yesNo->Find("A")->GetComponent<Image>());
    EXPECT_EQ(yesNo->Find("Bare")->GetComponent<Toggle>()->targetGraphic(), nullptr);
    EXPECT_TRUE(a->isOn());
    EXPECT_FALSE(b->enabled());
}

TEST_F(TemplateTest, TemplatesAreReadOnceAndEveryInstanceIsItsOwnTree) {
    Write("UI/Prefab/Popup/UIPopupConfirm", kConfirm);
    auto first = Resources::Load("UI/Prefab/Popup/UIPopupConfirm");
    // With the file gone, the second load can succeed only from the cache.
    fs::remove(dir / "UI/Prefab/Popup/UIPopupConfirm.json");
    auto second = Resources::Load("UI/Prefab/Popup/UIPopupConfirm");
    ASSERT_NE(first, nullptr);
    // Compares the pointers: both loads must share one template object, not equal copies.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->objectCount(), 8);

    GameObject* one = first->Instantiate();
    GameObject* two = first->Instantiate();
    // Writes to one instance and reads the other, which shows that the two trees share no text
    // component.
    one->Find("Message")->GetComponent<Text>()->text = "changed";
    EXPECT_EQ(two->Find("Message")->GetComponent<Text>()->text, "hello");
}

// A game component kind: records what it saw when it woke up.
class Probe : public Component {
public:
    // The test's template says 3, which differs from this 0 and from the 1 passed when the setting
    // is read, so finding 3 proves that the value came from the file.
    int level = 0;
    Button* button = nullptr;
    bool buttonLinkedAtAwake = false;
    // Awake runs once per component, so the flag keeps the state at that moment; a link made later
    // would leave it false even though the pointer ends up set.
    void Awake() override { buttonLinkedAtAwake = button != nullptr; }
};

TEST_F(TemplateTest, GameCodeAddsComponentKindsThatWakeWithEverythingLinked) {
    ComponentRegistry::Instance().Register("Probe", [](GameObject& o, TemplateSettings& s) {
        auto* p = o.AddComponent<Probe>();
        p->level = s.Int("level", 1);
        // The target sits on a child of the element being set up, so the pointer arrives through a
        // callback instead of a return value. The test requires that callback to have run before
        // Awake.
        s.Link<Button>("button", [p](Button* b) { p->button = b; });
        return p;
    });
    Write("UI/Prefab/Probe", R"({"components": [{"type": "Probe", "level": 3, "button": "Later"}],
                                 "children": [{"name": "Later", "components": [{"type": "Button"}]}]})");
    GameObject* root = Resources::Instantiate("UI/Prefab/Probe");
    auto* probe = root->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->level, 3);
    EXPECT_EQ(probe->button, root->Find("Later")->GetComponent<Button>());
    EXPECT_TRUE(probe->buttonLinkedAtAwake);
}

TEST_F(TemplateTest, ScrollViewsLinkTheirContentAndViewport) {
    Write("UI/Prefab/List",
          R"({"components": [{"type": "ScrollRect", "content": "View/Content", "viewport": "View",
                                                "horizontal": false, "movementType": "Clamped"}],
                                "children": [{"name": "View", "components": [{"type": "Image"}, {"type": "Mask"}],
                                              "children": [{"name": "Content"}]}]})");
    GameObject* root = Resources::Instantiate("UI/Prefab/List");
    auto* scroll = root->GetComponent<ScrollRect>();
    // Link paths start at the element that holds the component, so "View/Content" is looked up
    // below the root here.
    EXPECT_EQ(scroll->content.get(), root->Find("View/Content"));
    EXPECT_EQ(scroll->viewport.get(), root->Find("View"));
    EXPECT_EQ(scroll->movementType, ScrollRect::MovementType::Clamped);
    EXPECT_FALSE(scroll->horizontal);
}

// A widget written once and included wherever it is shown.
const char* kWidget = R"({
  "rect": {"position": [5, 5], "size": [200, 300]},
  "components": [{"type": "ToggleGroup"}],
  "children": [{"name": "A", "components": [{"type": "Toggle", "group": "/"}]}]
})";

// The page includes the same widget twice: Slot overrides and extends it, while Other takes it as
// it is. Comparing the two shows that overrides stay with the element that makes them.
TEST_F(TemplateTest, AnIncludedTemplateIsBuiltWithTheElementsOwnKeysOverAndAfterIt) {
    Write("UI/Prefab/Popup/Widget", kWidget);
    Write("UI/Prefab/Popup/Page", R"({
      "components": [{"type": "ToggleGroup"}],
      "children": [
        {"name": "Slot", "template": "UI/Prefab/Popup/Widget", "active": false, "rect": {"position": [40, 0]},
         "components": [{"type": "Button", "targetGraphic": "/Label"}],
         "children": [{"name": "Extra", "components": [{"type": "Toggle", "group": "/"}]}]},
        {"name": "Other", "template": "UI/Prefab/Popup/Widget"},
        {"name": "Label", "components": [{"type": "Image"}]}]})");
    LogCapture log;

    GameObject* page = Resources::Instantiate("UI/Prefab/Popup/Page");

    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
    GameObject* slot = page->Find("Slot");
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->activeSelf());
    EXPECT_EQ(slot->rectTransform().anchoredPosition, (Vector2{40, 0}));  // the element's key
    // The page's "rect" gives only a position, and the widget's size survives, so the two are
    // merged key by key and not replaced as a whole.
    EXPECT_EQ(slot->rectTransform().sizeDelta, (Vector2{200, 300}));      // the widget's key
    ASSERT_EQ(slot->childCount(), 2);
    // The widget's own children come first and the page's additions follow, so added elements do
    // not shift the indexes of the widget's.
    EXPECT_EQ(slot->GetChild(0)->name(), "A");
    EXPECT_EQ(slot->GetChild(1)->name(), "Extra");
    // "/" in the widget is the widget's root; in what the page added, the page's root.
    EXPECT_EQ(slot->Find("A")->GetComponent<Toggle>()->group(), slot->GetComponent<ToggleGroup>());
    EXPECT_EQ(slot->Find("Extra")->GetComponent<Toggle>()->group(), page->GetComponent<ToggleGroup>());
    // The button was added by the page, so "/Label" starts at the page's root; the widget has no
    // Label of its own.
    EXPECT_EQ(slot->GetComponent<Button>()->targetGraphic(), page->Find("Label")->GetComponent<Image>());
    GameObject* other = page->Find("Other");
    EXPECT_TRUE(other->activeSelf());
    // Other still has the widget's own position, untouched by Slot's 40, 0.
    EXPECT_EQ(other->rectTransform().anchoredPosition, (Vector2{5, 5}));
    EXPECT_EQ(other->Find("A")->GetComponent<Toggle>()->group(), other->GetComponent<ToggleGroup>());
}

// One broken template: its text is written as UIBad, and the flag separates errors that stop the
// whole build from those that still leave a tree.
struct BadTemplate {
    const char* name;
    std::string json;
    // A part of the error line: the file and the element are named in every one.
    std::string error;
    // Whether the rest of the template is still built.
    bool builds;
};

// Test names and failure messages show the case's name.
void PrintTo(const BadTemplate& c, std::ostream* os) {
    *os << c.name;
}

// The included templates that some cases name.
class BadTemplateTest : public TemplateTest, public ::testing::WithParamInterface<BadTemplate> {
protected:
    void SetUp() override {
        TemplateTest::SetUp();
        // When included at UIBad/A, "../.." from Up lands on UIBad's root, which does exist in the
        // finished tree. It must still be refused, because a template's links may not leave the
        // template that wrote them.
        Write(
            "UI/Prefab/Popup/UIReachUp",
            R"({"children": [{"name": "Up", "components": [{"type": "ScrollRect", "content": "../.."}]}]})");
        // Names UIBad, whose content changes with each case, so the circle closes only in the case
        // whose UIBad includes UILoop.
        Write("UI/Prefab/Popup/UILoop",
              R"({"children": [{"name": "Back", "template": "UI/Prefab/Popup/UIBad"}]})");
    }
};

TEST_P(BadTemplateTest, IsALoggedErrorNamingFileAndElement) {
    Write("UI/Prefab/Popup/UIBad", GetParam().json);
    // Capturing starts before the instantiation, since that is where the errors are logged.
    LogCapture log;
    GameObject* root = Resources::Instantiate("UI/Prefab/Popup/UIBad");
    auto errors = log.Messages(LogLevel::Error);
    // One single line has to carry both the file and the expected text; a match spread over two
    // lines does not count. Further errors are allowed, as one mistake may be logged at more than
    // one level.
    bool named = std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
        return e.find("UI/Prefab/Popup/UIBad.json") != std::string::npos &&
               e.find(GetParam().error) != std::string::npos;
    });
    EXPECT_TRUE(named) << ::testing::PrintToString(errors);
    // A null root is the sign that nothing was built.
    EXPECT_EQ(root != nullptr, GetParam().builds);
}

// Errors in the structure give no tree: invalid JSON, a malformed element or an include that
// fails. Errors within a component, such as an unknown kind, a bad setting or a link without a
// target, are logged and the tree is still built. Element paths start with the file's name, and a
// child without a name appears by its index, as in UIBad/#0. The case names become part of the
// test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, BadTemplateTest,
    ::testing::Values(
        BadTemplate{"NotJson", R"({"children": [)", "not valid JSON", false},
        BadTemplate{"NotAnObject", R"([1, 2])", "element \"UIBad\": must be an object", false},
        BadTemplate{"ChildrenNotAList", R"({"children": {"name": "A"}})", "\"children\" must be an array",
                    false},
        BadTemplate{"ChildWithoutName", R"({"children": [{"active": true}]})", "element \"UIBad/#0\"", false},
        BadTemplate{"NameWithSlash", R"({"children": [{"name": "A/B"}]})", "without '/'", false},
        BadTemplate{"BadPlacement", R"({"children": [{"name": "A", "rect": {"size": [1]}}]})",
                    "element \"UIBad/A\": rect.size must be an array of 2 numbers", false},
        BadTemplate{"UnknownElementKey", R"({"children": [{"name": "A", "colour": 1}]})",
                    "\"colour\" is not an element setting", false},
        BadTemplate{"ComponentWithoutType", R"({"components": [{"color": "#fff"}]})", "\"type\" string",
                    false},
        BadTemplate{"UnknownKind", R"({"children": [{"name": "A", "components": [{"type": "Sparkle"}]}]})",
                    "UIBad/A: unknown component type \"Sparkle\"", true},
        BadTemplate{"WrongValueType", R"({"components": [{"type": "Image", "fillAmount": "half"}]})",
                    "UIBad: Image.fillAmount must be a number", true},
        BadTemplate{"UnknownName", R"({"components": [{"type": "Text", "alignment": "Middle"}]})",
                    "Text.alignment must be one of UpperLeft", true},
        BadTemplate{"MisspeltSetting", R"({"components": [{"type": "Button", "interactible": false}]})",
                    "Button.interactible is not a setting of Button", true},
        BadTemplate{"BadColour", R"({"components": [{"type": "Image", "color": "#12345"}]})",
                    "Image.color must be", true},
        BadTemplate{"LinkToNothing", R"({"components": [{"type": "ScrollRect", "content": "Nope"}]})",
                    "ScrollRect.content names \"Nope\", which is not in the template", true},
        BadTemplate{"LinkAboveTheRoot", R"({"components": [{"type": "ScrollRect", "content": ".."}]})",
                    "ScrollRect.content names \"..\", which is not in the template", true},
        BadTemplate{"LinkToWrongComponent",
                    R"({"children": [{"name": "A", "components": [{"type": "Toggle", "group": ""}]}]})",
                    "UIBad/A (Toggle.group): no ToggleGroup on \"\"", true},
        BadTemplate{"MissingSprite", R"({"components": [{"type": "Image", "sprite": "Atlas/None"}]})",
                    "Atlas/None", true},
        BadTemplate{"IncludesAMissingTemplate",
                    R"({"children": [{"name": "A", "template": "UI/Prefab/Popup/UINothing"}]})",
                    "element \"UIBad/A\": \"template\": \"UI/Prefab/Popup/UINothing\" cannot be loaded",
                    false},
        BadTemplate{"TemplateNotAPath", R"({"children": [{"name": "A", "template": 3}]})",
                    "element \"UIBad/A\": \"template\" must be a template path", false},
        BadTemplate{"IncludesItself", R"({"children": [{"name": "A", "template": "UI/Prefab/Popup/UIBad"}]})",
                    "element \"UIBad/A\": \"template\": \"UI/Prefab/Popup/UIBad\" includes itself", false},
        BadTemplate{"IncludesATemplateThatIncludesIt",
                    R"({"children": [{"name": "A", "template": "UI/Prefab/Popup/UILoop"}]})",
                    "element \"UIBad/A\": \"template\": \"UI/Prefab/Popup/UILoop\" cannot be loaded", false},
        BadTemplate{"IncludedLinkAboveItsRoot",
                    R"({"children": [{"name": "A", "template": "UI/Prefab/Popup/UIReachUp"}]})",
                    "UIBad/A/Up: ScrollRect.content names \"../..\", which is not in the template", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemplateTest, AMissingTemplateIsALoggedErrorAndNothing) {
    LogCapture log;
    EXPECT_EQ(Resources::Instantiate("UI/Prefab/Popup/UINothing"), nullptr);
    // Exactly one line is expected, and the assert also guards the index below.
    ASSERT_EQ(log.Messages(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Messages(LogLevel::Error)[0].find("UI/Prefab/Popup/UINothing"), std::string::npos);
}

TEST_F(TemplateTest, CheckedLookupsAreLogLinesInPlayAndFaultsInStrictMode) {
    Write("UI/Prefab/Popup/UIPopupConfirm", kConfirm);
    GameObject* root = Resources::Instantiate("UI/Prefab/Popup/UIPopupConfirm");
    // Created after the instantiation, so that the exact comparison below sees only lines from the
    // lookups.
    LogCapture log;

    EXPECT_EQ(FindChecked(root, "OK/BtnOK"), root->Find("OK/BtnOK"));
    EXPECT_NE(FindChecked<Button>(root, "OK/BtnOK"), nullptr);
    EXPECT_EQ(FindChecked(root, "OK/BtnNo"), nullptr);
    EXPECT_EQ(FindChecked<Button>(root, "Message"), nullptr);
    // Lists just the two failed lookups, in call order; the two that succeed must log nothing. The
    // second line names the component because the element itself exists.
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"FindChecked: UIPopupConfirm has no element at \"OK/BtnNo\"",
                                        "FindChecked: UIPopupConfirm has no Button at \"Message\""}));

    // Holds until the end of the test, so the calls above had to come first; from here on a failed
    // lookup throws instead of returning null.
    StrictMode::Scope strict;
    EXPECT_NE(FindChecked(root, "YesNo/A"), nullptr);
    EXPECT_THROW(FindChecked(root, "OK/BtnNo"), MissingElementError);
    try {
        FindChecked<Text>(root, "OK/BtnOK");
        // Reached only if the lookup did not throw. The try block is used instead of EXPECT_THROW
        // so that the message can be checked; it lacks the "FindChecked: " prefix of the log line.
        ADD_FAILURE() << "no fault";
    } catch (const MissingElementError& e) {
        EXPECT_STREQ(e.what(), "UIPopupConfirm has no Text at \"OK/BtnOK\"");
    }
}

TEST_F(TemplateTest, StrictModeEndsWithItsScope) {
    {
        // The inner block ends the scope object's life, and its destructor has to switch strict
        // mode off again.
        StrictMode::Scope strict;
        EXPECT_TRUE(StrictMode::enabled());
    }
    EXPECT_FALSE(StrictMode::enabled());
    LogCapture log;
    // Outside strict mode even a null root gives null back and does not throw.
    EXPECT_EQ(FindChecked(nullptr, "A"), nullptr);
}

}  // namespace
