#include "battle_ui/UIBattle.h"
#include "lobby_ui_fixture.h"
#include "platform/engine/Application.h"

namespace {

using BackKeyTest = LobbyUiTest;

TEST_F(BackKeyTest, DoesNotCloseAnOKPopupAndNothingBelowReacts) {
    Scene(GAME_SCENE::LOBBY);
    UIPopupBase* card = ShowOtherPopup(UIPOPUP_TYPE::CardInfo);
    ui().ShowPopupOK("read me", nullptr);
    PressBack();
    auto shown = ShownConfirms();
    ASSERT_EQ(shown.size(), 1u) << "no quit question either";
    EXPECT_EQ(shown[0]->GetPopupType(), POPUP_TYPE::OK);
    EXPECT_TRUE(card->gameObject()->activeSelf());
}

TEST_F(BackKeyTest, ClosesAYesNoPopupBeforeACardPopupWhateverIsOnTop) {
    Scene(GAME_SCENE::LOBBY);
    ui().ShowPopupYesNo("sure?", nullptr);
    UIPopupBase* card = ShowOtherPopup(UIPOPUP_TYPE::CardInfo);  // drawn over the question
    PressBack();
    EXPECT_TRUE(ShownConfirms().empty());
    EXPECT_TRUE(card->gameObject()->activeSelf());
    PressBack();
    EXPECT_FALSE(card->gameObject()->activeSelf());
    EXPECT_TRUE(ShownConfirms().empty()) << "a popup was closed, so no quit question";
}

TEST_F(BackKeyTest, InTheLobbyAsksToQuitAndASecondPressClosesTheQuestion) {
    Scene(GAME_SCENE::LOBBY);
    PressBack();
    auto shown = ShownConfirms();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->GetPopupType(), POPUP_TYPE::YESNO);
    EXPECT_EQ(MessageOf(shown[0]), TextOf(125));
    PressBack();
    EXPECT_TRUE(ShownConfirms().empty());
    EXPECT_FALSE(Application::isQuitting());

    PressBack();
    Press(ShownConfirms().at(0), "YesNo/BtnYes");
    EXPECT_TRUE(Application::isQuitting());
}

TEST_F(BackKeyTest, DoesNothingInTheTitleInBattleOrUnderTheBusyOverlay) {
    const struct {
        const char* name;
        GAME_SCENE scene;
        bool busy;
    } cases[] = {
        {"title", GAME_SCENE::TITLE, false},
        {"battle", GAME_SCENE::BATTLE, false},
        {"lobby, busy", GAME_SCENE::LOBBY, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene(c.scene);
        if (c.busy) {
            ui().ShowBlockNetwork(true, false);
        }
        PressBack();
        EXPECT_TRUE(ShownConfirms().empty());
        ui().ShowBlockNetwork(false, true);
    }
}

TEST_F(BackKeyTest, UnderTheBusyOverlayAnOpenQuestionStaysOpen) {
    Scene(GAME_SCENE::LOBBY);
    ui().ShowPopupYesNo("sure?", nullptr);
    ui().ShowBlockNetwork(true, false);
    PressBack();
    EXPECT_EQ(ShownConfirms().size(), 1u);
}

}  // namespace
