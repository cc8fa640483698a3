// One account on two devices: two headless games on one services host, signed in with the same
// games-service player. The device that signed in last plays; the other is sent to the title.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "GameText.h"
#include "HostProcess.h"

namespace {

using nlohmann::json;

constexpr const char* kWait = "30";
constexpr const char* kPopup = "PopupParent/UIPopupConfirm";

constexpr int kTextOtherDevice = 89;

void WriteJson(const std::filesystem::path& file, const json& value) {
    std::ofstream(file) << value.dump();
}

class TwoDevices : public FreshProfile {
protected:
    // A device with the host's key pinned, the terms accepted and Google as its last sign-in.
    std::filesystem::path Device(const char* name, const std::string& key) {
        const std::filesystem::path dir = profile / name;
        std::filesystem::create_directories(dir);
        WriteJson(dir / "settings.json", json{{"servicesPublicKey", key}});
        WriteJson(dir / "prefs.json", json{{"OptionTerms", 1}, {"SaveLoginType", 1}});
        return dir;
    }
    static json Step(GameProcess& game, const std::string& line) {
        json answer = game.Ask(line);
        EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << line << " -> " << answer;
        return answer;
    }
    static bool PopupShown(GameProcess& game) {
        return game.Ask(std::string("active ") + kPopup).value("active", false);
    }
};

TEST_F(TwoDevices, TheDeviceThatSignedInLastPlaysAndTheOtherGoesBackToTheTitle) {
    HostProcess host(profile / "host");
    const std::smatch listening =
        host.WaitFor(std::regex("listening on 127\\.0\\.0\\.1:(\\d+) .*public key ([0-9a-f]{64})"));
    ASSERT_EQ(listening.size(), 3u) << "the host did not start";
    const std::string services = "127.0.0.1:" + listening[1].str();
    const std::filesystem::path first = Device("first", listening[2].str());
    const std::filesystem::path second = Device("second", listening[2].str());

    GameProcess a(first, {"--services", services});
    Step(a, std::string("wait-scene LOBBY ") + kWait);
    const std::string uid = Step(a, "state").value("uid", "");
    ASSERT_FALSE(uid.empty());

    // The same games-service player on the second device.
    std::filesystem::copy_file(first / "games-player.json", second / "games-player.json");
    GameProcess b(second, {"--services", services});
    Step(b, std::string("wait-scene LOBBY ") + kWait);
    EXPECT_EQ(Step(b, "state").value("uid", ""), uid);

    Step(a, std::string("wait-for ") + kPopup + "/OK/BtnOK " + kWait);
    EXPECT_EQ(Step(a, std::string("text ") + kPopup + "/Message")["text"], GameText(kTextOtherDevice));
    EXPECT_FALSE(PopupShown(b)) << "the second device's own sign-in does not send it away";
    EXPECT_EQ(Step(b, "state")["scene"], "LOBBY");

    Step(a, "frames 20");
    Step(a, std::string("tap ") + kPopup + "/OK/BtnOK");
    EXPECT_EQ(Step(a, "state")["scene"], "TITLE") << "OK goes straight back to the title";

    // The first device signs in again by itself, and now the second one is the earlier device.
    Step(a, std::string("wait-scene LOBBY ") + kWait);
    Step(b, std::string("wait-for ") + kPopup + "/OK/BtnOK " + kWait);
    EXPECT_FALSE(PopupShown(a));
}

}  // namespace
