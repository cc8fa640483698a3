// A player's first start of the game on a fresh profile, through the automation channel: the
// terms, the title's buttons, a guest sign-in to the lobby; and the next start, which signs in by
// itself to the same account. A new player is led through the tutorial battle by the buttons of
// its panels, once.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"

namespace {

using nlohmann::json;

// Seconds a step may take on a loaded machine; the steps themselves take a fraction of one.
constexpr const char* kWait = "30";
constexpr const char* kOverlay = "PopupParent/UITutorial";
// The tutorial steps whose panels the player sees; the others pass while the battle plays.
constexpr int kShownSteps[] = {1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

class TitleSignIn : public FreshProfile {
protected:
    // Asks and expects a good answer.
    static json Step(GameProcess& game, const std::string& line) {
        json answer = game.Ask(line);
        EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << line << " -> " << answer;
        return answer;
    }
    // Waits until the object is shown and has settled (popups grow in), then taps it.
    static void TapWhenShown(GameProcess& game, const std::string& path) {
        Step(game, "wait-for " + path + " " + kWait);
        Step(game, "frames 20");
        Step(game, "tap " + path);
    }
    static bool Shown(GameProcess& game, const std::string& path) {
        return game.Ask("active " + path).value("active", false);
    }
};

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
        Step(game, std::string("wait-scene LOBBY ") + kWait);
        const json state = Step(game, "state");
        EXPECT_EQ(state["scene"], "LOBBY");
        ASSERT_TRUE(state["uid"].is_string()) << state;
        uid = state["uid"];
        EXPECT_FALSE(uid.empty());
        Step(game, "quit");
        EXPECT_EQ(game.ExitStatus(), 0);
    }
    {
        GameProcess again(profile);
        Step(again, std::string("wait-scene LOBBY ") + kWait);
        const json state = Step(again, "state");
        EXPECT_EQ(state["uid"], uid) << "the stored guest sign-in returns to the same account";
        // Never opened this time: there is no such object at all.
        EXPECT_FALSE(again.Ask("active PopupParent/UIPopupTerms").value("active", false))
            << "the terms are asked once";
        Step(again, "quit");
        EXPECT_EQ(again.ExitStatus(), 0);
    }
}

TEST_F(TitleSignIn, ANewPlayerIsLedThroughTheFirstBattleAndNeverAgain) {
    {
        GameProcess game(profile);
        TapWhenShown(game, "PopupParent/UIPopupTerms/BtnOK");
        TapWhenShown(game, "UIParent/UITitle/BtnGuest");
        TapWhenShown(game, "PopupParent/UIPopupConfirm/YesNo/BtnYes");
        Step(game, std::string("wait-scene LOBBY ") + kWait);
        for (int step : kShownSteps) {
            const std::string panel = std::string(kOverlay) + "/" + std::to_string(step);
            TapWhenShown(game, panel + "/Btn");
            if (step == 1) {
                Step(game, std::string("wait-scene BATTLE ") + kWait);
            }
            ASSERT_FALSE(::testing::Test::HasFailure()) << "stuck at step " << step;
        }
        Step(game, "frames 5");
        EXPECT_FALSE(Shown(game, kOverlay)) << "the overlay is gone once the tutorial ends";

        // The battle goes on by the normal rules; giving it up leads to the lobby.
        TapWhenShown(game, "UIParent/UIBattle/Battle/BattleUI/BtnGiveUp");
        TapWhenShown(game, "PopupParent/UIPopupConfirm/YesNo/BtnYes");
        TapWhenShown(game, "UIParent/UIBattle/UIResult_Lose/BtnOK");
        Step(game, std::string("wait-scene LOBBY ") + kWait);
        EXPECT_FALSE(Shown(game, kOverlay));
        Step(game, "quit");
        EXPECT_EQ(game.ExitStatus(), 0);
    }
    {
        GameProcess again(profile);
        Step(again, std::string("wait-scene LOBBY ") + kWait);
        Step(again, "frames 30");
        EXPECT_FALSE(Shown(again, kOverlay)) << "the finished tutorial was saved and does not come back";
        Step(again, "quit");
        EXPECT_EQ(again.ExitStatus(), 0);
    }
}

}  // namespace
