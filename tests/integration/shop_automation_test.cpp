// The shop against a real services host: the player's document is prepared with the operator
// tool, the daily free item and a daily deal are bought through the automation channel, and a
// restart shows and keeps exactly what was bought.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "HostProcess.h"
#include "ToolRun.h"

namespace {

using nlohmann::json;

constexpr const char* kWait = "30";
const std::string kLobby = "UIParent/UILobby/";
const std::string kDaily =
    kLobby + "ScrollSnap/Viewport/Content/UILobbyShop/Scroll View/Viewport/Content/ShopItem/Daily/";
const std::string kGold = kLobby + "TopInfo/UILobbyUserGoods/Coin/Text";

class ShopAutomation : public FreshProfile {
protected:
    static json Step(GameProcess& game, const std::string& line) {
        json answer = game.Ask(line);
        EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << line << " -> " << answer;
        return answer;
    }
    // Waits until the object is shown and has settled (popups grow in), then taps it.
    static void TapWhenShown(GameProcess& game, const std::string& path) {
        Step(game, "wait-for \"" + path + "\" " + kWait);
        Step(game, "frames 20");
        Step(game, "tap \"" + path + "\"");
    }
    static std::string TextOf(GameProcess& game, const std::string& path) {
        return Step(game, "text \"" + path + "\"").value("text", "");
    }
    static bool Shown(GameProcess& game, const std::string& path) {
        return game.Ask("active \"" + path + "\"").value("active", false);
    }
    // Buys the daily offer in `slot` (1: the free item): confirm, then the summary's OK.
    static void BuyDaily(GameProcess& game, int slot) {
        TapWhenShown(game, kDaily + "GridGoods/GoodsDaily" + std::to_string(slot));
        TapWhenShown(game, "PopupParent/UIPopupBuyShopItem/BtnOK");
        TapWhenShown(game, "PopupParent/UIPopupBuyComplete/Result/BtnOK");
        Step(game, "frames 20");
    }
    json Document(const std::string& uid) {
        const ToolOutput got = RunTool("docs get User/" + uid + " --data " + Data().string());
        EXPECT_EQ(got.status, 0) << got.out;
        return got.status == 0 ? json::parse(got.out) : json::object();
    }
    std::filesystem::path Data() const { return profile / "host" / "data"; }
};

TEST_F(ShopAutomation, TheFreeItemAndADealAreBoughtOnceAndARestartKeepsExactlyThat) {
    std::filesystem::create_directories(profile / "host");
    HostProcess host(Data());
    const std::smatch listening =
        host.WaitFor(std::regex("listening on 127\\.0\\.0\\.1:(\\d+) .*public key ([0-9a-f]{64})"));
    ASSERT_EQ(listening.size(), 3u) << "the host did not start";
    const std::vector<std::string> services = {"--services", "127.0.0.1:" + listening[1].str()};
    const std::filesystem::path device = profile / "device";
    std::filesystem::create_directories(device);
    std::ofstream(device / "settings.json") << json{{"servicesPublicKey", listening[2].str()}}.dump();
    std::ofstream(device / "prefs.json") << json{{"OptionTerms", 1}, {"SaveLoginType", 1}}.dump();

    std::string uid;
    {
        GameProcess first(device, services);
        Step(first, std::string("wait-scene LOBBY ") + kWait);
        uid = Step(first, "state").value("uid", "");
        Step(first, "quit");
    }
    ASSERT_FALSE(uid.empty());

    // Today's offers: 300 gold free, and 20 pieces of the first card for gold.
    json document = Document(uid);
    document["UserData"]["Gold"] = 5000;
    // The first start's tutorial is taken as done.
    document["UserData"]["Tutorial"] = false;
    const json shop = {{"0",
                        {{"ShopID", 51001},
                         {"RewardType", 4},
                         {"RewardValue", 0},
                         {"RewardMax", 300},
                         {"Purchased", false}}},
                       {"1",
                        {{"ShopID", 52001},
                         {"RewardType", 1},
                         {"RewardValue", 10001},
                         {"RewardMax", 20},
                         {"Purchased", false}}}};
    document["Shop"] = shop;
    const ToolOutput set =
        RunTool("docs set User/" + uid + " '" + document.dump() + "' --replace --data " + Data().string());
    ASSERT_EQ(set.status, 0) << set.out;
    const int64_t cardBefore = document.value("/Card/10001/Quantity"_json_pointer, int64_t{0});

    std::string goldShown;
    int64_t price = 0;
    {
        GameProcess game(device, services);
        Step(game, std::string("wait-scene LOBBY ") + kWait);
        TapWhenShown(game, kLobby + "Pagination/Shop");
        Step(game, "frames 120");
        price = std::stoll(TextOf(game, kDaily + "GridGoods/GoodsDaily2/CardImage/Image/Price/Text"));
        BuyDaily(game, 1);
        BuyDaily(game, 2);
        // Taken already: the second tap only says so.
        TapWhenShown(game, kDaily + "GridGoods/GoodsDaily1");
        Step(game, "frames 20");
        EXPECT_FALSE(Shown(game, "PopupParent/UIPopupBuyShopItem"));
        TapWhenShown(game, "PopupParent/UIPopupConfirm/OK/BtnOK");
        goldShown = TextOf(game, kGold);
        Step(game, "quit");
    }

    const json stored = Document(uid);
    EXPECT_EQ(stored["UserData"]["Gold"], 5000 + 300 - price);
    EXPECT_EQ(stored["Card"]["10001"]["Quantity"], cardBefore + 20);
    EXPECT_EQ(stored["Shop"]["0"]["Purchased"], true);
    EXPECT_EQ(stored["Shop"]["1"]["Purchased"], true);

    GameProcess again(device, services);
    Step(again, std::string("wait-scene LOBBY ") + kWait);
    Step(again, "frames 30");
    EXPECT_EQ(TextOf(again, kGold), goldShown);
    EXPECT_TRUE(Shown(again, kDaily + "GridGoods/GoodsDaily1/EtcImage/Image/Dimmed"));
    EXPECT_TRUE(Shown(again, kDaily + "GridGoods/GoodsDaily2/CardImage/Image/Dimmed"));
    Step(again, "quit");
    EXPECT_EQ(Document(uid), stored) << "showing the shop writes nothing new";
}

}  // namespace
