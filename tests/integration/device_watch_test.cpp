// One account on two devices: two headless games on one services host, signed in with the same
// games-service player. The device that signed in last plays; the other is sent to the title.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "GameDriver.h"
#include "GameText.h"

namespace {

constexpr const char* kPopup = "PopupParent/UIPopupConfirm";

constexpr int kTextOtherDevice = 89;

using TwoDevices = HostedGames;

TEST_F(TwoDevices, TheDeviceThatSignedInLastPlaysAndTheOtherGoesBackToTheTitle) {
    const std::filesystem::path first = Device("first", SignIn::Google);
    const std::filesystem::path second = Device("second", SignIn::Google);

    GameProcess a(first, Services());
    WaitScene(a, "LOBBY");
    const std::string uid = Step(a, "state").value("uid", "");
    ASSERT_FALSE(uid.empty());

    // The same games-service player on the second device.
    std::filesystem::copy_file(first / "games-player.json", second / "games-player.json");
    GameProcess b(second, Services());
    WaitScene(b, "LOBBY");
    EXPECT_EQ(Step(b, "state").value("uid", ""), uid);

    Step(a, std::string("wait-for ") + kPopup + "/OK/BtnOK " + kWait);
    EXPECT_EQ(Step(a, std::string("text ") + kPopup + "/Message")["text"], GameText(kTextOtherDevice));
    EXPECT_FALSE(Shown(b, kPopup)) << "the second device's own sign-in does not send it away";
    EXPECT_EQ(Step(b, "state")["scene"], "LOBBY");

    Step(a, "frames 20");
    Step(a, std::string("tap ") + kPopup + "/OK/BtnOK");
    EXPECT_EQ(Step(a, "state")["scene"], "TITLE") << "OK goes straight back to the title";

    // The first device signs in again by itself, and now the second one is the earlier device.
    WaitScene(a, "LOBBY");
    Step(b, std::string("wait-for ") + kPopup + "/OK/BtnOK " + kWait);
    EXPECT_FALSE(Shown(a, kPopup));
}

}  // namespace
