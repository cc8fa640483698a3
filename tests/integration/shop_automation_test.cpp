// The shop against a real services host: the player's document is prepared with the operator
// tool; the daily free item, a daily deal, a royal box and a gold pack are bought through the
// automation channel; one purchase without the crystals for it is refused; a restart shows and
// keeps exactly what was bought.
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameDriver.h"
#include "GameText.h"

namespace {

using nlohmann::json;

constexpr int kTextGold = 37;
constexpr int kTextNoCrystal = 49;
const std::string kLobby = "UIParent/UILobby/";
const std::string kShopView = kLobby + "ScrollSnap/Viewport/Content/UILobbyShop/Scroll View";
const std::string kShop = kShopView + "/Viewport/Content/ShopItem/";
const std::string kDaily = kShop + "Daily/";
const std::string kGoods = kLobby + "TopInfo/UILobbyUserGoods/";
const std::string kBuyComplete = "PopupParent/UIPopupBuyComplete/";
const std::string kConfirm = "PopupParent/UIPopupConfirm/";
const std::string kChars = kLobby + "ScrollSnap/Viewport/Content/UILobbyChar/Scroll View/Viewport/Content/";
const std::string kCards = kLobby + "ScrollSnap/Viewport/Content/UILobbyCard/Scroll View/Viewport/Content/";

// What is counted by name: a reward shown on the screen, or pieces held.
using Counts = std::map<std::string, int64_t>;

int64_t Number(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        }
    }
    return digits.empty() ? -1 : std::stoll(digits);
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ShopAutomation : public HostedGames {
protected:
    // The goods displays at or below `path`, by name: each shows its name and then its amount.
    static Counts GoodsShown(GameProcess& game, const std::string& path) {
        Counts shown;
        std::string name;
        for (const json& text : Step(game, "texts \"" + path + "\"").value("texts", json::array())) {
            const std::string at = text["path"];
            if (EndsWith(at, "/Image/TextName")) {
                name = text["text"];
            } else if (EndsWith(at, "/Image/Price/Text") && !name.empty()) {
                shown[name] += Number(text["text"]);
                name.clear();
            }
        }
        return shown;
    }
    // Buys the daily offer in `slot` (1: the free item): confirm, then the summary's OK.
    static void BuyDaily(GameProcess& game, int slot) {
        TapWhenShown(game, kDaily + "GridGoods/GoodsDaily" + std::to_string(slot));
        TapWhenShown(game, "PopupParent/UIPopupBuyShopItem/BtnOK");
        TapWhenShown(game, kBuyComplete + "Result/BtnOK");
        Step(game, "frames 20");
    }
    // Opens the first royal box with crystals: the box opens, each piece is revealed on its own,
    // then the summary lists everything. Answers the pieces revealed and the summary.
    static std::pair<Counts, Counts> BuyRoyalBox(GameProcess& game) {
        TapWhenShown(game, kShop + "RoyalBox/GridGoods/GoodsRoyalBox1");
        TapWhenShown(game, "PopupParent/UIPopupRewardBox/Popup/BtnBuy");
        // Paid: the panel makes way for the common box, which opens.
        EXPECT_TRUE(WaitHidden(game, "PopupParent/UIPopupRewardBox/Popup"));
        EXPECT_TRUE(Shown(game, "PopupParent/UIPopupRewardBox/ImageBox/Box_Normal"));
        Step(game, "wait-for \"" + kBuyComplete + "Item\" " + kWait);
        Counts revealed;
        for (int i = 0; i < 10 && !Shown(game, kBuyComplete + "Result"); ++i) {
            Step(game, "frames 20");
            for (const auto& [name, count] : GoodsShown(game, kBuyComplete + "Item/GoodsLimit")) {
                revealed[name] += count;
            }
            TapWhenShown(game, kBuyComplete + "Item/BtnOK");
            Step(game, "frames 20");
        }
        const Counts summary = GoodsShown(game, kBuyComplete + "Result/Scroll View/Viewport/Content");
        TapWhenShown(game, kBuyComplete + "Result/BtnOK");
        Step(game, "frames 20");
        return {revealed, summary};
    }
    // Taps the first gold pack and says yes to it.
    static void AskForGoldPack(GameProcess& game) {
        TapWhenShown(game, kShop + "Gold/GridGoods/GoodsGold1");
        TapWhenShown(game, kConfirm + "YesNo/BtnYes");
    }
    // Pushes the shop list up by `by` canvas points, as a finger does.
    static void ScrollShop(GameProcess& game, int by) {
        Step(game, "scroll \"" + kShopView + "\" 0 " + std::to_string(by));
    }
    // The pieces a gauge shows ("held/needed").
    static int64_t Held(GameProcess& game, const std::string& gauge) {
        const std::string shown = TextOf(game, gauge + "/Puzzle/Count/Num");
        return Number(shown.substr(0, shown.find('/')));
    }
    // The pieces the cards page shows for each owned card, by the card's name.
    static Counts OwnedPiecesShown(GameProcess& game) {
        Counts held;
        for (int n = 1; n <= 40; ++n) {
            const std::string slot = kCards + "Have/Content/Slot_Card_" + std::to_string(n);
            const json name = game.Ask("text \"" + slot + "/Image/Have/Name\"");
            if (!name.value("ok", false)) {
                break;
            }
            held[name["text"]] = Held(game, slot);
        }
        return held;
    }
    // The pieces of the cards not yet owned, which show no name: the counts above 0, in order.
    static std::vector<int64_t> UnownedPiecesShown(GameProcess& game) {
        std::vector<int64_t> held;
        for (int n = 1; n <= 40; ++n) {
            const std::string slot = kCards + "NoHave/Content/Slot_CardNoHave_" + std::to_string(n);
            if (!game.Ask("find \"" + slot + "\"").value("ok", false)) {
                break;
            }
            if (const int64_t count = Held(game, slot); count > 0) {
                held.push_back(count);
            }
        }
        std::sort(held.begin(), held.end());
        return held;
    }
};

// Pieces gained between two documents, by the name the game shows for each card or character.
// Ten pieces of one not yet owned are spent at once on unlocking it.
Counts PiecesGained(const json& before, const json& after) {
    constexpr int64_t kUnlockPieces = 10;
    Counts gained;
    for (const char* kind : {"Card", "Char"}) {
        const json entries = after.value(kind, json::object());
        for (const auto& [id, entry] : entries.items()) {
            const json was =
                before.contains(kind) && before[kind].contains(id) ? before[kind][id] : json::object();
            const bool unlocked = was.value("Level", 0) == 0 && entry.value("Level", 0) > 0;
            const int64_t more = entry.value("Quantity", int64_t{0}) - was.value("Quantity", int64_t{0}) +
                                 (unlocked ? kUnlockPieces : 0);
            if (more != 0) {
                gained[GameText(std::stoi(id))] += more;
            }
        }
    }
    return gained;
}

TEST_F(ShopAutomation, EveryKindOfPurchaseIsMadeOnceAndARestartKeepsExactlyThat) {
    const std::string uid = NewPlayer("device");
    ASSERT_FALSE(uid.empty());

    // Today's offers: 300 gold free, and 20 pieces of the first card for gold. The crystals pay
    // for one common box (100) and one small gold pack (50), and no more.
    json prepared = Document(uid);
    prepared["UserData"]["Gold"] = 5000;
    prepared["UserData"]["Crystal"] = 150;
    prepared["Shop"] = {{"0",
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
    ASSERT_TRUE(SetDocument(uid, prepared, true));

    const std::string gold = GameText(kTextGold);
    int64_t dealPrice = 0;
    Counts revealed;
    Counts summary;
    Counts pack;
    json bought;
    {
        GameProcess game(profile / "device", Services());
        WaitScene(game, "LOBBY");
        TapWhenShown(game, kLobby + "Pagination/Shop");
        Step(game, "frames 120");
        dealPrice = Number(TextOf(game, kDaily + "GridGoods/GoodsDaily2/CardImage/Image/Price/Text"));
        BuyDaily(game, 1);
        BuyDaily(game, 2);
        // Taken already: the second tap only says so.
        TapWhenShown(game, kDaily + "GridGoods/GoodsDaily1");
        Step(game, "frames 20");
        EXPECT_FALSE(Shown(game, "PopupParent/UIPopupBuyShopItem"));
        TapWhenShown(game, kConfirm + "OK/BtnOK");

        // The boxes and packs lie below the daily goods, out of the list's view until it is scrolled.
        ScrollShop(game, 900);
        std::tie(revealed, summary) = BuyRoyalBox(game);

        ScrollShop(game, 900);
        AskForGoldPack(game);
        Step(game, "wait-for \"" + kBuyComplete + "Result\" " + kWait);
        pack = GoodsShown(game, kBuyComplete + "Result/Scroll View/Viewport/Content");
        TapWhenShown(game, kBuyComplete + "Result/BtnOK");
        Step(game, "frames 20");
        bought = Document(uid);

        // No crystals are left for a second pack: refused with the message, nothing written.
        AskForGoldPack(game);
        Step(game, "wait-for \"" + kConfirm + "OK/BtnOK\" " + kWait);
        EXPECT_EQ(TextOf(game, kConfirm + "Message"), GameText(kTextNoCrystal));
        TapWhenShown(game, kConfirm + "OK/BtnOK");
        Step(game, "frames 60");
        EXPECT_FALSE(Shown(game, kBuyComplete + "Result"));
        EXPECT_EQ(Document(uid), bought) << "a refused purchase changes nothing";
        Step(game, "quit");
    }

    // The box: pieces revealed one by one, the same pieces and its gold in the summary.
    ASSERT_FALSE(revealed.empty()) << "the box revealed no pieces";
    ASSERT_EQ(summary.count(gold), 1u) << "the box's summary shows its gold";
    const int64_t boxGold = summary[gold];
    EXPECT_GT(boxGold, 0);
    Counts summaryPieces = summary;
    summaryPieces.erase(gold);
    EXPECT_EQ(summaryPieces, revealed);
    EXPECT_EQ(pack, (Counts{{gold, 1000}}));

    const json stored = Document(uid);
    EXPECT_EQ(stored, bought);
    EXPECT_EQ(stored["UserData"]["Gold"], 5000 + 300 - dealPrice + boxGold + 1000);
    EXPECT_EQ(stored["UserData"]["Crystal"], 0);
    EXPECT_EQ(stored["Shop"]["0"]["Purchased"], true);
    EXPECT_EQ(stored["Shop"]["1"]["Purchased"], true);
    // Exactly the deal's pieces and the box's, each once.
    Counts pieces = revealed;
    pieces[GameText(10001)] += 20;
    EXPECT_EQ(PiecesGained(prepared, stored), pieces);

    GameProcess again(profile / "device", Services());
    WaitScene(again, "LOBBY");
    Step(again, "frames 30");
    EXPECT_EQ(Number(TextOf(again, kGoods + "Coin/Text")), stored["UserData"]["Gold"].get<int64_t>());
    EXPECT_EQ(Number(TextOf(again, kGoods + "Crystal/Text")), 0);
    EXPECT_TRUE(Shown(again, kDaily + "GridGoods/GoodsDaily1/EtcImage/Image/Dimmed"));
    EXPECT_TRUE(Shown(again, kDaily + "GridGoods/GoodsDaily2/CardImage/Image/Dimmed"));
    TapWhenShown(again, kLobby + "Pagination/Card");
    Step(again, "frames 120");
    Counts owned;
    std::vector<int64_t> unowned;
    for (const auto& [id, entry] : stored["Card"].items()) {
        const int64_t quantity = entry.value("Quantity", int64_t{0});
        if (entry.value("Level", 0) > 0) {
            owned[GameText(std::stoi(id))] = quantity;
        } else if (quantity > 0) {
            unowned.push_back(quantity);
        }
    }
    std::sort(unowned.begin(), unowned.end());
    EXPECT_EQ(OwnedPiecesShown(again), owned);
    EXPECT_EQ(UnownedPiecesShown(again), unowned);
    TapWhenShown(again, kLobby + "Pagination/Char");
    Step(again, "frames 120");
    for (const auto& [id, entry] : stored["Char"].items()) {
        EXPECT_EQ(Held(again, kChars + "Slot_Char_" + id), entry.value("Quantity", int64_t{0}))
            << GameText(std::stoi(id));
    }
    Step(again, "quit");
    EXPECT_EQ(Document(uid), stored) << "showing the shop writes nothing new";
}

}  // namespace
