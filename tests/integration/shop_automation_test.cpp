// The shop against a real services host: the player's document is prepared with the operator
// tool, the daily free item and a daily deal are bought through the automation channel, and a
// restart shows and keeps exactly what was bought.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameDriver.h"

namespace {

using nlohmann::json;

const std::string kLobby = "UIParent/UILobby/";
const std::string kDaily =
    kLobby + "ScrollSnap/Viewport/Content/UILobbyShop/Scroll View/Viewport/Content/ShopItem/Daily/";
const std::string kGold = kLobby + "TopInfo/UILobbyUserGoods/Coin/Text";

class ShopAutomation : public HostedGames {
protected:
    // Buys the daily offer in `slot` (1: the free item): confirm, then the summary's OK.
    static void BuyDaily(GameProcess& game, int slot) {
        TapWhenShown(game, kDaily + "GridGoods/GoodsDaily" + std::to_string(slot));
        TapWhenShown(game, "PopupParent/UIPopupBuyShopItem/BtnOK");
        TapWhenShown(game, "PopupParent/UIPopupBuyComplete/Result/BtnOK");
        Step(game, "frames 20");
    }
};

TEST_F(ShopAutomation, TheFreeItemAndADealAreBoughtOnceAndARestartKeepsExactlyThat) {
    const std::string uid = NewPlayer("device", json::object(), SignIn::Google);
    ASSERT_FALSE(uid.empty());

    // Today's offers: 300 gold free, and 20 pieces of the first card for gold.
    json document = Document(uid);
    document["UserData"]["Gold"] = 5000;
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
    ASSERT_TRUE(SetDocument(uid, document, true));
    const int64_t cardBefore = document.value("/Card/10001/Quantity"_json_pointer, int64_t{0});

    std::string goldShown;
    int64_t price = 0;
    {
        GameProcess game(profile / "device", Services());
        WaitScene(game, "LOBBY");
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

    GameProcess again(profile / "device", Services());
    WaitScene(again, "LOBBY");
    Step(again, "frames 30");
    EXPECT_EQ(TextOf(again, kGold), goldShown);
    EXPECT_TRUE(Shown(again, kDaily + "GridGoods/GoodsDaily1/EtcImage/Image/Dimmed"));
    EXPECT_TRUE(Shown(again, kDaily + "GridGoods/GoodsDaily2/CardImage/Image/Dimmed"));
    Step(again, "quit");
    EXPECT_EQ(Document(uid), stored) << "showing the shop writes nothing new";
}

}  // namespace
