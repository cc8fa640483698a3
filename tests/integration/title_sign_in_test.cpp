// A player's first start of the game on a fresh profile, through the automation channel: the
// terms, the title's buttons, a guest sign-in to the lobby; and the next start, which signs in by
// itself to the same account. A new player is led through the tutorial battle by the buttons of
// its panels, once.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameDriver.h"

namespace {

using nlohmann::json;

constexpr const char* kOverlay = "PopupParent/UITutorial";
// The tutorial steps whose panels the player sees; the others pass while the battle plays.
constexpr int kShownSteps[] = {1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

using TitleSignIn = FreshProfile;

TEST_F(TitleSignIn, AFirstStartAcceptsTheTermsSignsInAsAGuestAndTheNextStartSignsInByItself) {
    std::string uid;
    {
        GameProcess game(profile);
        TapWhenShown(game, "PopupParent/UIPopupTerms/BtnOK");
        // Accepting restarts the title, which now waits for the player's choice.
        Step(game, std::string("wait-for UIParent/UITitle/BtnGoogle ") + kWait);
        EXPECT_EQ(Step(game, "active PopupParent/UIPopupTerms")["active"], false);
        EXPECT_EQ(Step(game, "active UIParent/UITitle/BtnApple")["active"], false) << "no Apple sign-in here";
        EXPECT_EQ(Step(game, "state").count("uid"), 0u) << "nobody is signed in yet";

        TapWhenShown(game, "UIParent/UITitle/BtnGuest");
        TapWhenShown(game, "PopupParent/UIPopupConfirm/YesNo/BtnYes");
        WaitScene(game, "LOBBY");
        const json state = Step(game, "state");
        EXPECT_EQ(state["scene"], "LOBBY");
        ASSERT_TRUE(state["uid"].is_string()) << state;
        uid = state["uid"];
        EXPECT_FALSE(uid.empty());
        Quit(game);
    }
    {
        GameProcess again(profile);
        WaitScene(again, "LOBBY");
        const json state = Step(again, "state");
        EXPECT_EQ(state["uid"], uid) << "the stored guest sign-in returns to the same account";
        // Never opened this time: there is no such object at all.
        EXPECT_FALSE(again.Ask("active PopupParent/UIPopupTerms").value("active", false))
            << "the terms are asked once";
        Quit(again);
    }
}

TEST_F(TitleSignIn, ANewPlayerIsLedThroughTheFirstBattleAndNeverAgain) {
    {
        GameProcess game(profile);
        TapWhenShown(game, "PopupParent/UIPopupTerms/BtnOK");
        TapWhenShown(game, "UIParent/UITitle/BtnGuest");
        TapWhenShown(game, "PopupParent/UIPopupConfirm/YesNo/BtnYes");
        WaitScene(game, "LOBBY");
        for (int step : kShownSteps) {
            const std::string panel = std::string(kOverlay) + "/" + std::to_string(step);
            TapWhenShown(game, panel + "/Btn");
            if (step == 1) {
                WaitScene(game, "BATTLE");
            }
            ASSERT_FALSE(::testing::Test::HasFailure()) << "stuck at step " << step;
        }
        Step(game, "frames 5");
        EXPECT_FALSE(Shown(game, kOverlay)) << "the overlay is gone once the tutorial ends";

        // The battle goes on by the normal rules; giving it up leads to the lobby.
        TapWhenShown(game, "UIParent/UIBattle/Battle/BattleUI/BtnGiveUp");
        TapWhenShown(game, "PopupParent/UIPopupConfirm/YesNo/BtnYes");
        TapWhenShown(game, "UIParent/UIBattle/UIResult_Lose/BtnOK");
        WaitScene(game, "LOBBY");
        EXPECT_FALSE(Shown(game, kOverlay));
        Quit(game);
    }
    {
        GameProcess again(profile);
        WaitScene(again, "LOBBY");
        Step(again, "frames 30");
        EXPECT_FALSE(Shown(again, kOverlay)) << "the finished tutorial was saved and does not come back";
        Quit(again);
    }
}

}  // namespace
