// Battles played by taps alone between real processes: headless games signed in as guests to one
// standalone services host. A rating battle against the computer opponent from the lobby (buying,
// merging, playing, rerolling and an emoticon, each seen on the screen) and one ended by the flag
// button; two new players' friend battle, both games agreeing on its end; and two new players'
// rating battles, whose result screens the documents must match to the last gold piece.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameDriver.h"
#include "GameText.h"
#include "frame/UtilityClass.h"

namespace {

using nlohmann::json;

constexpr int kTextGold = 37;
constexpr int kTextCrystal = 36;
// A battle between fighters of one level takes about two minutes, longer on a loaded machine; from
// three minutes on the damage grows until one falls.
constexpr std::chrono::seconds kBattleTime(240);
// The highest stored level of a character or card (shown as 13).
constexpr int kMaxLevel = 12;
const std::string kBattlePage = "UIParent/UILobby/ScrollSnap/Viewport/Content/UILobbyBattle/";

// A battle's worth to the player's data: the rating change and the gold.
struct Worth {
    int64_t change;
    int64_t gold;
};

// The rating rule: the expected score against the opponent's rating, sixty points a battle.
Worth RatingWorth(bool win, int64_t rating, int64_t enemyRating) {
    const float expected =
        1.0f / (1.0f + std::pow(10.0f, static_cast<float>(enemyRating - rating) / 1000.0f));
    if (win) {
        const int64_t change = std::max<int64_t>(1, std::lround(std::nearbyint((1.0f - expected) * 60.0f)));
        return {change, UtilityClass::GetClass(static_cast<int32_t>(rating + change)) + 20};
    }
    return {std::lround(std::nearbyint(-expected * 60.0f)), 5};
}

// One reward of the opened box as its slot shows it.
struct ShownReward {
    std::string name;
    int64_t count = 0;
};

class BattleByTaps : public HostedGames {
protected:
    // A player past the tutorial with a known rating, gold and record; a `strong` one's fighter
    // and deck stand at the highest level (the computer opponent follows the player's level, a
    // friend does not).
    std::string Player(const std::string& device, int64_t rating, int64_t keys, bool strong = true) {
        const std::string uid = NewPlayer(device, {{"UserData",
                                                    {{"Rating", rating},
                                                     {"Gold", 100},
                                                     {"Crystal", 0},
                                                     {"GoldenKey", keys},
                                                     {"Win", 0},
                                                     {"Lose", 0},
                                                     {"Draw", 0},
                                                     {"WinningStreak", 0}}}});
        if (uid.empty() || !strong) {
            return uid;
        }
        const json document = Document(uid);
        json levels = {
            {"Char",
             {{std::to_string(document["UserData"]["CharID"].get<int64_t>()), {{"Level", kMaxLevel}}}}}};
        for (const auto& [deck, ids] : document["CardDeck"].items()) {
            for (const json& id : ids) {
                levels["Card"][std::to_string(id.get<int64_t>())] = {{"Level", kMaxLevel}};
            }
        }
        SetDocument(uid, levels);
        return uid;
    }

    // From the lobby into a rating battle: the computer opponent takes over after a few seconds
    // alone in the room. The opponent's rating, from the battle the game records at its start.
    int64_t StartRatingBattle(GameProcess& game, const std::string& uid) {
        TapWhenShown(game, kBattlePage + "BtnStart");
        Step(game, "wait-scene BATTLE 60");
        const json during = AwaitDocument(
            uid, [](const json& d) { return d.value("/Battle/StartTime"_json_pointer, int64_t{0}) > 0; });
        EXPECT_GT(during.value("/Battle/StartTime"_json_pointer, int64_t{0}), 0)
            << "the battle was not recorded";
        EXPECT_EQ(during.value("/Battle/AIMode"_json_pointer, false), true);
        return during.value("/Battle/EnemyRating"_json_pointer, int64_t{-1});
    }

    // The document once the battle's record is cleared (the result writes it).
    json AfterTheBattle(const std::string& uid) {
        return AwaitDocument(
            uid, [](const json& d) { return d.value("/Battle/StartTime"_json_pointer, int64_t{0}) == 0; });
    }

    // A new player at `rating` in the lobby who has started a rating battle, up to its first shop.
    struct RatingBattle {
        std::string uid;
        std::unique_ptr<GameProcess> game;
        json before;
        int64_t enemyRating = -1;
    };
    RatingBattle BeginRatingBattle(int64_t rating) {
        RatingBattle battle;
        battle.uid = Player("a", rating, 0);
        battle.game = Start("a");
        battle.before = Document(battle.uid);
        battle.enemyRating = StartRatingBattle(*battle.game, battle.uid);
        AwaitTheFight(*battle.game);
        return battle;
    }

    // Waits for the fight to begin (the first shop shows).
    static void AwaitTheFight(GameProcess& game) {
        Step(game, "wait-for " + BattleBot::Slot("Shop", 0) + "/ImgBackground " + kWait);
    }

    // The rating, the change and the gold the result screen shows, checked against the rule.
    static void ExpectResultScreen(const BattleEnd& end, int64_t rating, int64_t enemyRating) {
        const bool win = end.screen == "UIResult_Win";
        const Worth worth = RatingWorth(win, rating, enemyRating);
        const int64_t now = std::max<int64_t>(0, rating + worth.change);
        EXPECT_EQ(end.score, UtilityClass::StrFormat(win ? "{0}(+{1})" : "{0}({1})", now, worth.change));
        EXPECT_EQ(end.gold, std::to_string(worth.gold));
    }

    // The player's data after the battle: rating, gold and record moved as the result screen said.
    static void ExpectDocument(const json& before, const json& after, const BattleEnd& end,
                               int64_t rewardGold) {
        const bool win = end.screen == "UIResult_Win";
        const json& was = before["UserData"];
        const json& is = after["UserData"];
        std::smatch score;
        ASSERT_TRUE(std::regex_match(end.score, score, std::regex("(\\d+)\\(\\+?(-?\\d+)\\)"))) << end.score;
        EXPECT_EQ(is["Rating"], std::stoll(score[1]));
        EXPECT_EQ(is["Gold"].get<int64_t>(), was["Gold"].get<int64_t>() + std::stoll(end.gold) + rewardGold);
        EXPECT_EQ(is["Win"], was["Win"].get<int64_t>() + (win ? 1 : 0));
        EXPECT_EQ(is["Lose"], was["Lose"].get<int64_t>() + (win ? 0 : 1));
        EXPECT_EQ(is["Draw"], was["Draw"]);
        EXPECT_EQ(is["WinningStreak"], win ? was["WinningStreak"].get<int64_t>() + 1 : 0);
        EXPECT_EQ(after.value("/Battle/StartTime"_json_pointer, int64_t{0}), 0)
            << "the battle's record is cleared";
    }

    // After a won battle with a key: opens the box, skips its animation and reads the two rewards.
    static std::vector<ShownReward> OpenTheBox(GameProcess& game) {
        const std::string win = kBattleScreen + "UIResult_Win/";
        TapWhenShown(game, win + "BtnOK");
        Step(game, "wait-for " + win + "btnSkip " + kWait);
        game.Ask("tap " + win + "btnSkip");
        Step(game, "wait-for " + win + "Result/Item " + kWait);
        std::vector<ShownReward> rewards;
        for (const char* slot : {"GoodsLimit1", "GoodsLimit2"}) {
            for (const char* variant : {"CardImage", "ChrImage", "EtcImage"}) {
                const std::string goods = win + "Result/Item/" + slot + "/" + variant;
                if (!Shown(game, goods)) {
                    continue;
                }
                // The amount stands where a shop's goods show their price.
                rewards.push_back({TextOf(game, goods + "/Image/TextName"),
                                   std::atoll(TextOf(game, goods + "/Image/Price/Text").c_str())});
            }
        }
        EXPECT_EQ(rewards.size(), 2u) << "two rewards are shown";
        return rewards;
    }

    // The documents hold the shown rewards: gold and crystals as counted, and the pieces in one
    // character or card. The gold of the rewards.
    static int64_t ExpectRewards(const json& before, const json& after,
                                 const std::vector<ShownReward>& rewards) {
        int64_t gold = 0;
        int64_t crystal = 0;
        int64_t pieces = 0;
        for (const ShownReward& reward : rewards) {
            (reward.name == GameText(kTextGold)      ? gold
             : reward.name == GameText(kTextCrystal) ? crystal
                                                     : pieces) += reward.count;
        }
        EXPECT_EQ(after["UserData"]["Crystal"].get<int64_t>() - before["UserData"]["Crystal"].get<int64_t>(),
                  crystal);
        int64_t gained = 0;
        for (const char* kind : {"Char", "Card"}) {
            for (const auto& [id, item] : after[kind].items()) {
                const int64_t was = before[kind].contains(id) ? before[kind][id].value("Quantity", 0) : 0;
                gained += item.value("Quantity", int64_t{0}) - was;
            }
        }
        EXPECT_EQ(gained, pieces) << "the pieces shown are the pieces kept";
        return gold;
    }

    // A rating battle from the lobby played by taps to its end, checked on the result screen and
    // in the document, and back in the lobby.
    void PlayRatingBattle(GameProcess& game, const std::string& uid) {
        const json before = Document(uid);
        const int64_t enemyRating = StartRatingBattle(game, uid);
        AwaitTheFight(game);
        BattleBot bot(game);
        EXPECT_TRUE(bot.PlayToTheEnd(kBattleTime)) << "the battle did not end";
        const BattleEnd end = ReadBattleEnd(game);
        ASSERT_FALSE(end.screen.empty());
        ExpectResultScreen(end, before["UserData"]["Rating"], enemyRating);
        std::vector<ShownReward> rewards;
        if (end.screen == "UIResult_Win" && before["UserData"]["GoldenKey"] > 0) {
            rewards = OpenTheBox(game);
        }
        LeaveBattle(game, end);
        const json after = AfterTheBattle(uid);
        const int64_t rewardGold = ExpectRewards(before, after, rewards);
        ExpectDocument(before, after, end, rewardGold);
    }
};

TEST_F(BattleByTaps, ARatingBattleAgainstTheComputerIsPlayedByTapsAndMovesRatingGoldAndRecordAsShown) {
    const RatingBattle battle = BeginRatingBattle(150);
    GameProcess& game = *battle.game;
    BattleBot bot(game);
    EXPECT_TRUE(bot.SendEmoticon(1)) << "the player's bubble shows the emoticon";
    bool rerolled = false;
    for (int i = 0; i < 5 && !rerolled; ++i) {
        rerolled = bot.Reroll(bot.Look().sp);
    }
    EXPECT_TRUE(rerolled) << "a reroll takes one SP";
    EXPECT_TRUE(bot.PlayToTheEnd(kBattleTime)) << "the battle did not end";
    EXPECT_GE(bot.tally.bought, 1);
    EXPECT_GE(bot.tally.merged, 1);
    EXPECT_GE(bot.tally.used, 1);

    const BattleEnd end = ReadBattleEnd(game);
    ASSERT_FALSE(end.screen.empty());
    ExpectResultScreen(end, 150, battle.enemyRating);
    LeaveBattle(game, end);
    const json after = AfterTheBattle(battle.uid);
    ExpectDocument(battle.before, after, end, 0);
    EXPECT_EQ(TextOf(game, "UIParent/UILobby/TopInfo/UILobbyUserGoods/Coin/Text"),
              std::to_string(after["UserData"]["Gold"].get<int64_t>()))
        << "the lobby shows the gold won";
}

TEST_F(BattleByTaps, GivingUpByTheFlagLosesTheRatingBattleAsTheResultScreenShows) {
    const RatingBattle battle = BeginRatingBattle(1000);
    GiveUp(*battle.game);
    const BattleEnd end = ReadBattleEnd(*battle.game);
    EXPECT_EQ(end.screen, "UIResult_Lose");
    ExpectResultScreen(end, 1000, battle.enemyRating);
    LeaveBattle(*battle.game, end);
    ExpectDocument(battle.before, AfterTheBattle(battle.uid), end, 0);
}

TEST_F(BattleByTaps, TwoNewPlayersPlayAFriendBattleToItsEndAndBothScreensShowTheSameEnd) {
    const std::string makerUid = Player("maker", 150, 1);
    // One strong and one new at level 1, so that the battle is decided within a test's time.
    const std::string joinerUid = Player("joiner", 150, 1, false);
    std::unique_ptr<GameProcess> maker = Start("maker");
    std::unique_ptr<GameProcess> joiner = Start("joiner");
    const json makerBefore = Document(makerUid);
    const json joinerBefore = Document(joinerUid);

    const FriendBattle battle = PlayFriendBattle(*maker, *joiner, kBattleTime);
    ExpectSameEnd(battle.maker, battle.joiner);
    // Decided by the fight: the loser stands at no hit points, on both screens.
    const BattleEnd& loser = battle.maker.screen == "UIResult_Lose" ? battle.maker : battle.joiner;
    EXPECT_EQ(loser.playerHP.rfind("0 / ", 0), 0u) << loser.playerHP;
    for (const BattleTally* side : {&battle.makerTally, &battle.joinerTally}) {
        EXPECT_GE(side->bought, 1) << "each side bought by taps";
        EXPECT_GE(side->used, 1) << "each side played a card by taps";
    }
    // A friend battle changes no rating, pays nothing and opens no box.
    for (const BattleEnd* end : {&battle.maker, &battle.joiner}) {
        EXPECT_EQ(end->score, "150(-)");
        EXPECT_EQ(end->gold, "0");
    }
    for (const auto& [uid, was] : {std::pair{makerUid, makerBefore}, std::pair{joinerUid, joinerBefore}}) {
        const json is = AfterTheBattle(uid);
        for (const char* field : {"Rating", "Gold", "Win", "Lose", "Draw", "WinningStreak", "GoldenKey"}) {
            EXPECT_EQ(is["UserData"][field], was["UserData"][field]) << field;
        }
        EXPECT_EQ(is.value("/Battle/StartTime"_json_pointer, int64_t{0}), 0)
            << "the friend battle's record is cleared";
    }
    EXPECT_EQ(Step(*maker, "state")["scene"], "LOBBY");
    EXPECT_EQ(Step(*joiner, "state")["scene"], "LOBBY");
}

TEST_F(BattleByTaps, TwoNewPlayersEachKeepWhatTheResultScreenOfTheirRatingBattleShowed) {
    // Of two rating classes, so that each meets the computer and not the other.
    const std::string firstUid = Player("first", 150, 1);
    const std::string secondUid = Player("second", 700, 1);
    std::unique_ptr<GameProcess> first = Start("first");
    std::unique_ptr<GameProcess> second = Start("second");
    std::thread firstSide([&] { PlayRatingBattle(*first, firstUid); });
    PlayRatingBattle(*second, secondUid);
    firstSide.join();
}

}  // namespace
