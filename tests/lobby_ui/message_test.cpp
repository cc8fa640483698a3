/*
 * Shows messages through the UI manager and steps frames by hand, 60 to the second, so that each
 * wait stands for an exact time. Two kinds are covered, the plain message and the system message,
 * whose class derives from the plain one. The helpers pick the shown widgets by exact class, read
 * their text and hand both kinds out as the base type, so one table can drive the replacement
 * test.
 */
#include "lobby_ui/UIMessage.h"
#include "lobby_ui/UIMessageSystem.h"
#include "lobby_ui_fixture.h"

namespace {

using MessageTest = LobbyUiTest;

// The shown message widgets of exactly the class T.
template <class T>
std::vector<T*> Shown() {
    std::vector<T*> shown;
    for (UIMessage* m : GameObject::FindObjectsOfType<UIMessage>()) {
        // The search by base class finds system messages too, so the dynamic type decides. After
        // an exact match the cast down is valid.
        if (typeid(*m) == typeid(T) && m->gameObject()->activeInHierarchy()) {
            shown.push_back(static_cast<T*>(m));
        }
    }
    return shown;
}

std::string MessageText(const UIMessage* m) {
    return m->gameObject()->Find("Message/Text")->GetComponent<Text>()->text;
}

// The shown widgets of one kind, as the base class.
template <class T>
std::vector<UIMessage*> ShownAs() {
    auto shown = Shown<T>();
    return {shown.begin(), shown.end()};
}

TEST_F(MessageTest, ASecondMessageReplacesTheFirstAndRestartsItsTime) {
    const struct {
        const char* name;
        void (UIManager::*show)(const std::string&, float);
        std::vector<UIMessage*> (*shown)();
    } kinds[] = {
        {"message", &UIManager::ShowMessage, &ShownAs<UIMessage>},
        {"system message", &UIManager::ShowMessageSystem, &ShownAs<UIMessageSystem>},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        (ui().*k.show)("first", 2.5f);
        Frames(60);  // 1 s
        (ui().*k.show)("second", 2.5f);
        auto shown = k.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(MessageText(shown[0]), "second");
        // A timer still running from the first message would have ended at frame 150 of the 210
        // stepped by now, so a widget shown here proves the restart.
        Frames(150);  // 2.5 s after the second: shrinking, still there
        EXPECT_EQ(k.shown().size(), 1u);
        Frames(12);  // 2.7 s
        EXPECT_TRUE(k.shown().empty());
    }
}

TEST_F(MessageTest, PopsInAboveEverythingAndSettlesAtItsOwnSize) {
    ui().ShowPopupOK("under", nullptr);
    ui().ShowMessage("hint", 1.0f);
    UIMessage* message = Shown<UIMessage>().at(0);
    GameObject* layer = ui().GetPopupParent();
    EXPECT_EQ(layer->GetChild(layer->childCount() - 1), message->gameObject());
    GameObject* panel = message->gameObject()->Find("Message");
    const Vector3 base = panel->rectTransform().localScale;
    // Seven frames are about 0.117 s, and the six below bring it to about 0.217 s.
    Frames(7);  // past the 0.1 s growth
    EXPECT_GT(panel->rectTransform().localScale.x, base.x * 1.05f);
    Frames(6);
    EXPECT_FLOAT_EQ(panel->rectTransform().localScale.x, base.x);
}

TEST_F(MessageTest, TheTwoKindsShowSideBySide) {
    ui().ShowMessage("hint", 2.5f);
    ui().ShowMessageSystem("notice", 2.5f);
    ASSERT_EQ(Shown<UIMessage>().size(), 1u);
    ASSERT_EQ(Shown<UIMessageSystem>().size(), 1u);
    EXPECT_EQ(MessageText(Shown<UIMessageSystem>()[0]), "notice");
}

TEST_F(MessageTest, ASystemMessageDuringARejoinIsDropped) {
    BattleManager::Instance().EnterReJoin();
    ui().ShowMessageSystem("while replaying", 2.5f);
    EXPECT_TRUE(Shown<UIMessageSystem>().empty());
    BattleManager::Instance().Reset();
    // A queued message would get its chance in this frame, as the rejoin is over.
    Frames(1);
    EXPECT_TRUE(Shown<UIMessageSystem>().empty()) << "dropped, not queued";
}

TEST_F(MessageTest, TheHideTimerGoesOnAcrossAScreenChange) {
    Scene(GAME_SCENE::LOBBY);
    ui().ShowMessage("hint", 1.0f);
    Scene(GAME_SCENE::TITLE);
    // 60 frames make 1.0 s and 12 more 1.2 s, counted from before the change to the title.
    Frames(60);
    EXPECT_EQ(Shown<UIMessage>().size(), 1u);
    Frames(12);
    EXPECT_TRUE(Shown<UIMessage>().empty());
}

}  // namespace
