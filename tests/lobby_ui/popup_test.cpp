/*
 * Exercises the confirm popups, the restart prompt that uses them and the case where their
 * template can't be loaded. A popup is requested from the UI manager, comes out of the object
 * pool, is shown under the popup parent and can be handed out again once given back, even for
 * another type. Several tests compare pointers to pin down that reuse. A button press takes effect
 * within the call, so the checks follow it without stepping a frame.
 */
#include <algorithm>
#include <filesystem>
#include <functional>

#include "lobby_ui_fixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogCapture.h"
#include "platform/ui/Resources.h"

namespace {

using PopupTest = LobbyUiTest;

TEST_F(PopupTest, ASecondConfirmWhileTheFirstIsShownIsItsOwnObjectOnTop) {
    ui().ShowPopupOK("first", nullptr);
    ui().ShowPopupOK("second", nullptr);
    auto shown = ShownConfirms();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(MessageOf(shown[0]), "first");
    EXPECT_EQ(MessageOf(shown[1]), "second") << "the newest is drawn last, on top";
    EXPECT_EQ(ui().GetPopup(UIPOPUP_TYPE::ConfirmOK), shown[1]);

    // The pointer is kept because the list is built anew on each call. Both popups are given back,
    // the upper one first, and a request of another type must then get this one.
    UIPopupConfirm* first = shown[0];
    Press(shown[1], "OK/BtnOK");
    Press(first, "OK/BtnOK");
    EXPECT_TRUE(ShownConfirms().empty());
    ui().ShowPopupYesNo("again", nullptr);
    ASSERT_EQ(ShownConfirms().size(), 1u);
    EXPECT_EQ(ShownConfirms()[0], first) << "a given-back popup is reused";
}

TEST_F(PopupTest, ButtonsRunTheActionAndCloseAsTheirTypeSays) {
    // Running and closing are separate flags because neither follows from the other: No closes
    // without running the action, and the version update runs it and stays up.
    const struct {
        const char* name;
        POPUP_TYPE show;
        const char* button;
        bool runs;
        bool staysOpen;
    } cases[] = {
        {"OK", POPUP_TYPE::OK, "OK/BtnOK", true, false},
        {"Yes", POPUP_TYPE::YESNO, "YesNo/BtnYes", true, false},
        {"No", POPUP_TYPE::YESNO, "YesNo/BtnNo", false, false},
        {"version update", POPUP_TYPE::VERSION_UPDATE, "OK/BtnOK", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        std::function<void()> action = [&runs] { ++runs; };
        ShowConfirm(c.show, action);
        ASSERT_EQ(ShownConfirms().size(), 1u);
        UIPopupConfirm* popup = ShownConfirms()[0];
        Press(popup, c.button);
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        EXPECT_EQ(popup->gameObject()->activeSelf(), c.staysOpen);
        // The version update is still shown at this point. Left up, it would break the count of
        // one for a case added after it.
        ObjectManager::Instance().UnLoadUI(popup->gameObject());
    }
}

TEST_F(PopupTest, LabelsAndGroupsFollowTheType) {
    ui().ShowPopupYesNo("question", nullptr);
    UIPopupConfirm* popup = ShownConfirms().at(0);
    GameObject* root = popup->gameObject();
    EXPECT_FALSE(root->Find("OK")->activeSelf());
    EXPECT_TRUE(root->Find("YesNo")->activeSelf());
    EXPECT_EQ(root->Find("YesNo/BtnYes/Image/Text")->GetComponent<Text>()->text, TextOf(53));
    EXPECT_EQ(root->Find("YesNo/BtnNo/Image/Text")->GetComponent<Text>()->text, TextOf(54));

    ObjectManager::Instance().UnLoadUI(root);
    ui().ShowPopupOK("note", nullptr);
    // It is the same object as for the question, so the YesNo group switched on back then has to
    // be switched off again.
    ASSERT_EQ(ShownConfirms().at(0), popup);
    EXPECT_TRUE(root->Find("OK")->activeSelf());
    EXPECT_FALSE(root->Find("YesNo")->activeSelf());
    EXPECT_EQ(root->Find("OK/BtnOK/Image/Text")->GetComponent<Text>()->text, TextOf(53));

    // A type without buttons of its own must hide the popup, even one that is already on screen.
    popup->ShowPopup(POPUP_TYPE::MAX, "no such type", nullptr);
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(PopupTest, AnOKActionThatShowsTheSamePopupAgainKeepsItOpen) {
    ui().ShowPopupOK("first", [] {
        // Given back first, so the pool hands out the same object for the follow-up.
        ObjectManager::Instance().Reset();
        UIManager::Instance().ShowPopupOK("follow-up", nullptr);
    });
    UIPopupConfirm* popup = ShownConfirms().at(0);
    // The action runs inside this press. Closing the popup after the action returned would hide
    // the follow-up, since both use the one object.
    Press(popup, "OK/BtnOK");
    ASSERT_EQ(ShownConfirms().size(), 1u);
    EXPECT_EQ(ShownConfirms()[0], popup);
    EXPECT_EQ(MessageOf(popup), "follow-up");
}

TEST_F(PopupTest, RestartWithACodeShowsItAndResetsNothingUntilOK) {
    Scene(GAME_SCENE::LOBBY);
    UIPopupBase* card = ShowOtherPopup(UIPOPUP_TYPE::CardInfo);
    ASSERT_NE(card, nullptr);
    // Blocked twice, so that a restart undoing just one of the calls would miss the 0 below.
    ui().ShowBlockNetwork(true, false);
    ui().ShowBlockNetwork(true, false);

    GameManager::Instance().ReStart(RESTART_TYPE::DBSetUser, true);
    EXPECT_EQ(ui().GetBlockNetworkCount(), 0);
    auto shown = ShownConfirms();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(MessageOf(shown[0]), TextOf(78) + "\nDBSetUser");
    // Ten frames give a delayed reset time to show itself before the scene and the card are
    // checked.
    Frames(10);
    EXPECT_EQ(GameManager::Instance().GetGameScene(), GAME_SCENE::LOBBY);
    EXPECT_TRUE(card->gameObject()->activeSelf()) << "the pools are not reset before OK";

    Press(shown[0], "OK/BtnOK");
    EXPECT_EQ(GameManager::Instance().GetGameScene(), GAME_SCENE::TITLE);
    EXPECT_FALSE(card->gameObject()->activeSelf());
    EXPECT_TRUE(ShownConfirms().empty());
}

TEST_F(PopupTest, RestartWithoutACodeShowsText78Alone) {
    GameManager::Instance().ReStart(RESTART_TYPE::NONE, true);
    ASSERT_EQ(ShownConfirms().size(), 1u);
    EXPECT_EQ(MessageOf(ShownConfirms()[0]), TextOf(78));
}

TEST_F(PopupTest, AMissingTemplateShowsAndRegistersNothing) {
    const std::filesystem::path empty = std::filesystem::path(::testing::TempDir()) / "no_assets";
    std::filesystem::create_directories(empty);
    Application::SetAssetsPath(empty);
    // A template cached by an earlier test would still be found despite the empty folder, so the
    // cache goes too.
    Resources::Clear();
    LogCapture log;
    ui().ShowPopupOK("lost", nullptr);
    // Done before the checks, so the empty folder is no longer in force whatever they find.
    Application::SetAssetsPath({});
    Resources::Clear();
    EXPECT_EQ(ui().GetPopup(UIPOPUP_TYPE::ConfirmOK), nullptr);
    EXPECT_TRUE(ShownConfirms().empty());
    const auto errors = log.Messages(LogLevel::Error);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "LoadUI Error: UIPopupConfirm"), errors.end())
        << ::testing::PrintToString(errors);
}

}  // namespace
