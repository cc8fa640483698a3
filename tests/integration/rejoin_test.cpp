// A player whose game dies in the middle of a friend battle: started again within the rejoin
// window, the game replays the battle quietly behind the rejoin background and both players finish
// it in agreement; kept away longer, the battle is dropped, once, and moves no rating or record.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameDriver.h"

namespace {

using nlohmann::json;
using std::chrono::seconds;

const std::string kLoading = "PopupParent/UIBattleLoading/Background/";
// The rejoin window of a battle, in seconds from its start.
constexpr int64_t kRejoinWindow = 300;
constexpr int kDamageTexts = 6;

// What a rejoining game showed from its start to the end of the replay.
struct Replay {
    bool rejoinBackground = false;
    bool battleBackground = false;
    int damageTexts = 0;
    bool ended = false;
};

class Rejoin : public HostedGames {
protected:
    // A player whose character and deck stand at `level`, at `rating`.
    std::string Fighter(const std::string& device, int level, int rating) {
        json more = {{"UserData", {{"Rating", rating}, {"RatingHighest", rating}}},
                     {"Char", {{"40001", {{"Level", level}}}}}};
        // The new player's deck.
        for (int id : {10001, 10002, 10003, 10004, 20001, 21001, 30002, 31001}) {
            more["Card"][std::to_string(id)] = {{"Level", level}};
        }
        return NewPlayer(device, more);
    }

    // Watches a game started again until its replay is over and the battle goes on.
    static Replay WatchReplay(GameProcess& game) {
        std::vector<std::string> lines{"state", "active " + kLoading + "Bg2", "active " + kLoading + "Bg"};
        for (const char* side : {"Player", "Enemy"}) {
            for (int i = 0; i < kDamageTexts; ++i) {
                lines.push_back("active " + kBattleUI + side + "/Damage/TextDamage" + std::to_string(i));
            }
        }
        Replay replay;
        const auto until = std::chrono::steady_clock::now() + seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            const std::vector<json> answers = game.AskAll(lines);
            const bool rejoinShown = answers[1].value("active", false);
            replay.rejoinBackground = replay.rejoinBackground || rejoinShown;
            replay.battleBackground = replay.battleBackground || answers[2].value("active", false);
            if (rejoinShown) {
                for (size_t i = 3; i < answers.size(); ++i) {
                    replay.damageTexts += answers[i].value("active", false) ? 1 : 0;
                }
            }
            const std::string battle = answers[0].value("battle", "");
            if (replay.rejoinBackground && !rejoinShown && answers[0].value("scene", "") == "BATTLE" &&
                (battle == "BATTLE_DOING" || battle == "BATTLE_ACTION")) {
                replay.ended = true;
                break;
            }
            game.Ask("frames 2");
        }
        return replay;
    }

    // A game on the device, not waited for in the lobby: a rejoin goes straight to the battle.
    std::unique_ptr<GameProcess> StartAgain(const std::string& device) {
        return std::make_unique<GameProcess>(profile / device, Services());
    }
};

TEST_F(Rejoin, AGameKilledMidBattleAndStartedAgainRejoinsQuietlyAndBothAgreeOnTheEnd) {
    const std::string makerID = Fighter("maker", 12, 1000);
    const std::string joinerID = Fighter("joiner", 3, 1000);
    std::unique_ptr<GameProcess> maker = Start("maker");
    std::unique_ptr<GameProcess> joiner = Start("joiner");
    ASSERT_TRUE(MeetInFriendRoom(*maker, *joiner));
    ASSERT_FALSE(PlayBothSides(*maker, *joiner, seconds(8))) << "the battle ended before the kill";

    maker->Kill();
    maker = StartAgain("maker");
    const Replay replay = WatchReplay(*maker);
    ASSERT_TRUE(replay.ended) << "the game did not rejoin the battle";
    EXPECT_TRUE(replay.rejoinBackground);
    EXPECT_FALSE(replay.battleBackground) << "a rejoin loads behind the rejoin background";
    EXPECT_EQ(replay.damageTexts, 0) << "the replay showed damage texts";

    EXPECT_TRUE(PlayBothSides(*maker, *joiner, seconds(120))) << "the battle did not end after the rejoin";
    const BattleEnd makerEnd = ReadBattleEnd(*maker);
    const BattleEnd joinerEnd = ReadBattleEnd(*joiner);
    ExpectSameEnd(makerEnd, joinerEnd);
    LeaveBattle(*maker, makerEnd);
    LeaveBattle(*joiner, joinerEnd);

    // A friend battle moves no record; it is over for both, so no next start rejoins or counts it.
    for (const std::string& uid : {makerID, joinerID}) {
        const json document = Document(uid);
        EXPECT_EQ(document["Battle"]["StartTime"], 0) << uid;
        EXPECT_EQ(document["UserData"]["Rating"], 1000) << uid;
        EXPECT_EQ(document["UserData"]["Lose"], 0) << uid;
    }
}

TEST_F(Rejoin, AGameKeptAwayPastTheWindowDropsTheFriendBattleOnceAndTheOtherPlaysItOut) {
    constexpr int kMakerRating = 1000;
    constexpr int kJoinerRating = 1200;
    const std::string makerID = Fighter("maker", 3, kMakerRating);
    const std::string joinerID = Fighter("joiner", 12, kJoinerRating);
    std::unique_ptr<GameProcess> maker = Start("maker");
    std::unique_ptr<GameProcess> joiner = Start("joiner");
    ASSERT_TRUE(MeetInFriendRoom(*maker, *joiner));
    ASSERT_FALSE(PlayBothSides(*maker, *joiner, seconds(5))) << "the battle ended before the kill";
    maker->Kill();
    const json makerBefore = Document(makerID);

    // The other plays on alone against a fighter nobody plays and settles the battle by itself.
    BattleBot alone(*joiner);
    ASSERT_TRUE(alone.PlayToTheEnd(seconds(90))) << "the battle did not end without the maker";
    EXPECT_FALSE(m_host->WaitFor(std::regex("closed \\(was " + makerID + "\\): timed out")).empty())
        << "the host's log does not say the killed game's connection timed out";
    const BattleEnd joinerEnd = ReadBattleEnd(*joiner);
    LeaveBattle(*joiner, joinerEnd);

    // The maker comes back once the window has passed: its record is aged by the window.
    const json record = makerBefore["Battle"];
    ASSERT_GT(record["StartTime"].get<int64_t>(), 0) << "the battle was not recorded";
    SetDocument(makerID, {{"Battle", {{"StartTime", record["StartTime"].get<int64_t>() - kRejoinWindow}}}});
    maker = Start("maker");
    const json lost = AwaitDocument(makerID, [](const json& d) { return d["Battle"]["StartTime"] == 0; });
    EXPECT_EQ(lost["Battle"]["StartTime"], 0) << "the abandoned battle's record stayed";

    // An abandoned friend battle is only cleared: no rating, record or gold moves.
    const json counted = makerBefore["UserData"];
    EXPECT_EQ(lost["UserData"], counted);
    Quit(*maker);

    // The next start counts nothing again; the other's friend battle moved no record.
    maker = Start("maker");
    Step(*maker, "frames 60");
    Quit(*maker);
    EXPECT_EQ(Document(makerID)["UserData"], counted);
    const json other = Document(joinerID);
    EXPECT_EQ(other["Battle"]["StartTime"], 0);
    EXPECT_EQ(other["UserData"]["Rating"], kJoinerRating);
    EXPECT_EQ(other["UserData"]["Win"], 0);
    EXPECT_EQ(other["UserData"]["Lose"], 0);
}

}  // namespace
