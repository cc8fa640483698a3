// A won rating battle against the computer opponent as a player meets it, through the automation
// channel of a headless game on a services host: the player's document is prepared with the
// operator tool (a strong fighter at rating 0, three golden keys), the battle is played by taps, the
// win screen shows the rating change, and the box opened with a key leaves its two rewards in the
// document.
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameDriver.h"

namespace {

using nlohmann::json;

const std::string kBattle = "UIParent/UIBattle/";
const std::string kWin = kBattle + "UIResult_Win/";
// The highest stored level of a character or card (shown as 13).
constexpr int kMaxLevel = 12;

using ResultAutomation = HostedGames;

TEST_F(ResultAutomation, AWonRatingBattleShowsItsRatingChangeAndTheKeyBoxLeavesTwoRewardsInTheDocument) {
    const std::string uid = NewPlayer("device", json::object(), SignIn::Google);
    ASSERT_FALSE(uid.empty());

    // The tutorial done, rating 0 (the weakest opponents), three keys, nothing else to spend, and
    // the chosen character and its deck at the highest level.
    const json before = Document(uid);
    const std::string charId = std::to_string(before["UserData"]["CharID"].get<int64_t>());
    json prepared = {
        {"UserData",
         {{"Tutorial", false}, {"Rating", 0}, {"GoldenKey", 3}, {"Gold", 0}, {"Crystal", 0}, {"Win", 0}}},
        {"Char", {{charId, {{"Level", kMaxLevel}}}}}};
    for (const auto& [deck, ids] : before["CardDeck"].items()) {
        for (const json& id : ids) {
            prepared["Card"][std::to_string(id.get<int64_t>())] = {{"Level", kMaxLevel}};
        }
    }
    ASSERT_TRUE(SetDocument(uid, prepared));
    const json pieces = Document(uid);

    GameProcess game(profile / "device", Services());
    WaitScene(game, "LOBBY");
    Step(game, "frames 30");
    Step(game, "tap UIParent/UILobby/ScrollSnap/Viewport/Content/UILobbyBattle/BtnStart");
    // The computer opponent takes over after a few seconds alone in the room.
    Step(game, "wait-scene BATTLE 60");

    // The bot buys what its shop offers and plays what it holds, until the battle is over.
    for (int round = 0; round < 3000; ++round) {
        const json state = game.Ask("state");
        if (state.value("battle", "") == "BATTLE_END" || state.value("battle", "") == "NONE") {
            break;
        }
        for (const char* row : {"Shop", "Inven"}) {
            for (int slot = 1; slot <= 5; ++slot) {
                game.Ask("tap " + kBattle + row + "/Slot" + std::to_string(slot) + "/BtnItem");
            }
        }
    }
    Step(game, std::string("wait-for ") + kWin + "BtnOK " + kWait);
    ASSERT_FALSE(Shown(game, kBattle + "UIResult_Lose")) << "the battle was lost";

    // Rating 0 against an opponent of 0 to 99: the win is worth 30 to 33, shown as "R(+C)".
    const std::string score = Step(game, "text " + kWin + "Result/Score/Text")["text"];
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(score, parts, std::regex("(\\d+)\\(\\+(\\d+)\\)"))) << score;
    const int rating = std::stoi(parts[1]);
    const int change = std::stoi(parts[2]);
    EXPECT_EQ(rating, change);
    EXPECT_GE(change, 30);
    EXPECT_LE(change, 33);
    EXPECT_TRUE(Shown(game, kWin + "BtnOK/GoldenKey"));
    EXPECT_FALSE(Shown(game, kWin + "BtnCrystal")) << "with keys the box opens with one";

    // The box opens with a key; skipped, it shows its rewards and OK leaves.
    Step(game, "frames 30");
    Step(game, "tap " + kWin + "BtnOK");
    Step(game, std::string("wait-for ") + kWin + "btnSkip " + kWait);
    game.Ask("tap " + kWin + "btnSkip");
    Step(game, std::string("wait-for ") + kWin + "Result/Item " + kWait);
    Step(game, "frames 20");
    Step(game, "tap " + kWin + "BtnOK");
    WaitScene(game, "LOBBY");
    Quit(game);

    // The document holds the rating, the spent key, the battle's gold and the box's two rewards:
    // gold (or crystals) beyond the battle's, and pieces of one character or card.
    const json after = Document(uid);
    const json& user = after["UserData"];
    EXPECT_EQ(user["Rating"], change);
    EXPECT_EQ(user["Win"], 1);
    EXPECT_EQ(user["GoldenKey"], 2);
    const int64_t battleGold = 20 + 1;  // the gold of class 1: class + 20
    const int64_t boxGold = user["Gold"].get<int64_t>() - battleGold;
    const int64_t boxCrystal = user["Crystal"].get<int64_t>();
    EXPECT_TRUE((boxGold > 0) != (boxCrystal > 0)) << user.dump();
    int changedPieces = 0;
    for (const char* kind : {"Char", "Card"}) {
        for (const auto& [id, item] : after[kind].items()) {
            const int64_t was = pieces[kind].contains(id) ? pieces[kind][id].value("Quantity", 0) : 0;
            changedPieces += item.value("Quantity", 0) > was ? 1 : 0;
        }
    }
    EXPECT_EQ(changedPieces, 1) << "one piece reward";
}

}  // namespace
