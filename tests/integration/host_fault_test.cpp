// The services host killed while two players write, one buying the day's offers and one levelling
// up its character, and started again on the same data folder: every document holds what one of
// its writes left, nothing that a screen showed as done is lost, and both games go through the
// restart popup back to the title and sign in again.
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameDriver.h"
#include "GameText.h"

namespace {

using nlohmann::json;

constexpr int kTextRestart = 78;
const std::string kLobby = "UIParent/UILobby/";
const std::string kDaily =
    kLobby + "ScrollSnap/Viewport/Content/UILobbyShop/Scroll View/Viewport/Content/ShopItem/Daily/";
const std::string kCharInfo = "PopupParent/UIPopupCharInfo/";
const std::string kLevelUp = "PopupParent/UIPopupLevelUP/";
const std::string kBought = "PopupParent/UIPopupBuyComplete/";
const std::string kRestartOK = "PopupParent/UIPopupConfirm/OK/BtnOK";

// The day's offers the buyer is given: the free gold and four deals of card pieces.
struct Offer {
    int shopID;
    int rewardType;  // 4 gold, 1 card pieces
    int value;       // the card
    int amount;
    int price;  // in gold: 1, 10, 100, 4000 a piece by the card's rarity
};
const Offer kOffers[] = {
    {51001, 4, 0, 300, 0},     {52001, 1, 10002, 20, 20},  {52002, 1, 11001, 5, 50},
    {52003, 1, 12001, 2, 200}, {52004, 1, 13001, 1, 4000},
};
constexpr int64_t kBuyerGold = 10000;
constexpr int64_t kLevellerGold = 100000;
constexpr int64_t kLevellerPieces = 1000;

// Pieces and gold of each step of a common item's level-up, by level, from the shipped table.
struct LevelStep {
    int64_t pieces;
    int64_t gold;
};
LevelStep CommonStep(int level) {
    std::ifstream file(std::filesystem::path(SPARKDUEL_CONTENT_DIR) / "LevelUP.json");
    for (const json& row : json::parse(file)) {
        if (row["level"] == level) {
            return {row["commonquantity"].get<int64_t>(), row["commonprice"].get<int64_t>()};
        }
    }
    ADD_FAILURE() << "no level-up step at level " << level;
    return {0, 0};
}

// The host's document stores: its default, SQLite in the data folder, and PostgreSQL.
enum class Store { Sqlite, Postgres };

std::string StoreName(const ::testing::TestParamInfo<Store>& info) {
    return info.param == Store::Sqlite ? "Sqlite" : "Postgres";
}

class HostFault : public HostedGames, public ::testing::WithParamInterface<Store> {
protected:
    void SetUp() override {
        if (GetParam() == Store::Postgres && std::getenv("SPARKDUEL_TEST_POSTGRES_URL") == nullptr) {
            FAIL()
                << "SPARKDUEL_TEST_POSTGRES_URL names no PostgreSQL server; run under scripts/with-postgres";
        }
        HostedGames::SetUp();
    }
    std::string Database() const override {
        return GetParam() == Store::Postgres ? std::getenv("SPARKDUEL_TEST_POSTGRES_URL") : "";
    }

    // A host of the same key on the same port, data folder and documents.
    void RestartHost() {
        m_host = std::make_unique<HostProcess>(m_data, m_services, HostStore());
        const int port = std::stoi(m_services.substr(m_services.rfind(':') + 1));
        ASSERT_EQ(m_host->Endpoint().port, port) << "the host did not start again on its port";
    }

    // Buys the day's offer in `slot` (0: the free one) up to its confirmation.
    static void AskForOffer(GameProcess& game, int slot) {
        TapWhenShown(game, kDaily + "GridGoods/GoodsDaily" + std::to_string(slot + 1));
        TapWhenShown(game, "PopupParent/UIPopupBuyShopItem/BtnOK");
    }
    // The restart popup, read once it is up; its OK leads to the title and the next sign-in.
    static std::string RestartMessage(GameProcess& game) {
        Step(game, "wait-for " + kRestartOK + " " + kWait);
        return TextOf(game, "PopupParent/UIPopupConfirm/Message");
    }

    // OK on the restart popup and the sign-in at the title. A connection that has not yet noticed
    // that the host went away fails that sign-in with another restart popup, which a player taps
    // again.
    static void SignInAgain(GameProcess& game) {
        for (int i = 0; i < 3; ++i) {
            Step(game, "wait-for " + kRestartOK + " " + kWait);
            Step(game, "frames 20");
            Step(game, "tap " + kRestartOK);
            if (game.Ask("wait-scene LOBBY 20").value("ok", false)) {
                return;
            }
        }
        ADD_FAILURE() << "the game did not sign in again";
    }

    // The buyer's document as the offers in `bought` leave it.
    static json Bought(json document, const std::vector<int>& bought) {
        for (int slot : bought) {
            const Offer& offer = kOffers[slot];
            document["Shop"][std::to_string(slot)]["Purchased"] = true;
            json& gold = document["UserData"]["Gold"];
            gold = gold.get<int64_t>() - offer.price + (offer.rewardType == 4 ? offer.amount : 0);
            if (offer.rewardType == 4) {
                continue;
            }
            json& card = document["Card"][std::to_string(offer.value)];
            // Not owned and under ten pieces: the card stays locked with its pieces.
            card["Level"] = card.value("Level", 0);
            card["Quantity"] = card.value("Quantity", int64_t{0}) + offer.amount;
        }
        return document;
    }
    // The leveller's document with its character at `level`, every step paid.
    static json Levelled(json document, int level) {
        int64_t pieces = kLevellerPieces;
        int64_t gold = kLevellerGold;
        for (int from = 1; from < level; ++from) {
            pieces -= CommonStep(from).pieces;
            gold -= CommonStep(from).gold;
        }
        document["Char"]["40001"] = {{"Level", level}, {"Quantity", pieces}};
        document["UserData"]["Gold"] = gold;
        return document;
    }
};

TEST_P(HostFault, AKilledHostKeepsEveryDocumentWholeAndLosesNothingAGameShowedAsDone) {
    json shop = json::object();
    for (size_t slot = 0; slot < std::size(kOffers); ++slot) {
        const Offer& offer = kOffers[slot];
        shop[std::to_string(slot)] = {{"ShopID", offer.shopID},
                                      {"RewardType", offer.rewardType},
                                      {"RewardValue", offer.value},
                                      {"RewardMax", offer.amount},
                                      {"Purchased", false}};
    }
    const std::string buyerID = NewPlayer("buyer", {{"UserData", {{"Gold", kBuyerGold}}}, {"Shop", shop}});
    const std::string levellerID =
        NewPlayer("leveller", {{"UserData", {{"Gold", kLevellerGold}}},
                               {"Char", {{"40001", {{"Level", 1}, {"Quantity", kLevellerPieces}}}}}});
    std::unique_ptr<GameProcess> buyer = Start("buyer");
    std::unique_ptr<GameProcess> leveller = Start("leveller");
    const json buyerBefore = Document(buyerID);
    const json levellerBefore = Document(levellerID);

    // Writes the host answered: two purchases and three level-ups, each shown as done.
    TapWhenShown(*buyer, kLobby + "Pagination/Shop");
    Step(*buyer, "frames 120");
    std::vector<int> acknowledged;
    for (int slot : {0, 1}) {
        AskForOffer(*buyer, slot);
        TapWhenShown(*buyer, kBought + "Result/BtnOK");
        acknowledged.push_back(slot);
    }
    TapWhenShown(*leveller, kLobby + "Pagination/Char");
    Step(*leveller, "frames 120");
    TapWhenShown(*leveller, kLobby + "ScrollSnap/Viewport/Content/UILobbyChar/Mid/EXP/BtnInfo");
    int level = 1;
    for (int i = 0; i < 3; ++i) {
        TapWhenShown(*leveller, kCharInfo + "BottomInfo/BtnUpgrade");
        TapWhenShown(*leveller, kLevelUp + "BtnOK");
        ++level;
    }

    // The host stops in the middle of a level-up's write and before a purchase's, and dies.
    Step(*leveller, "wait-for " + kCharInfo + "BottomInfo/BtnUpgrade " + kWait);
    Step(*leveller, "frames 20");
    Step(*leveller, "tap " + kCharInfo + "BottomInfo/BtnUpgrade");
    m_host->Signal(SIGSTOP);
    AskForOffer(*buyer, 2);
    m_host->Stop(SIGKILL);

    const std::string restart = GameText(kTextRestart) + "\nDBSetUser";
    EXPECT_EQ(RestartMessage(*buyer), restart);
    EXPECT_EQ(RestartMessage(*leveller), restart);
    EXPECT_FALSE(Shown(*buyer, kBought + "Result/BtnOK")) << "an unsaved purchase was shown as made";
    const bool lastLevelShown = Shown(*leveller, kLevelUp + "BtnOK");

    RestartHost();
    SignInAgain(*buyer);
    SignInAgain(*leveller);
    EXPECT_EQ(Step(*buyer, "state")["uid"], buyerID) << "the same account signs in again";
    EXPECT_EQ(Step(*leveller, "state")["uid"], levellerID);

    // The buyer's document is what its first two purchases left, or the third's too; never a part.
    const json bought = Document(buyerID);
    const bool third = bought["Shop"]["2"]["Purchased"] == true;
    std::vector<int> held = acknowledged;
    if (third) {
        held.push_back(2);
    }
    EXPECT_EQ(bought, Bought(buyerBefore, held));
    // The leveller's holds three or four whole level-ups; the fourth only if the host took it.
    const json levelled = Document(levellerID);
    const int stored = levelled["Char"]["40001"].value("Level", 0);
    EXPECT_TRUE(stored == level || stored == level + 1) << levelled["Char"];
    if (lastLevelShown) {
        EXPECT_EQ(stored, level + 1) << "a level-up shown as done was lost";
    }
    EXPECT_EQ(levelled, Levelled(levellerBefore, stored));

    // Signed in again, the screens show what the host holds.
    Step(*buyer, "frames 60");
    EXPECT_EQ(TextOf(*buyer, kLobby + "TopInfo/UILobbyUserGoods/Coin/Text"),
              std::to_string(bought["UserData"]["Gold"].get<int64_t>()));
    Quit(*buyer);
    Quit(*leveller);
}

INSTANTIATE_TEST_SUITE_P(Stores, HostFault, ::testing::Values(Store::Sqlite, Store::Postgres), StoreName);

}  // namespace
