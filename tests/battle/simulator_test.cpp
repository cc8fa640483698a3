#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleSimulator.h"
#include "net/BattleFixture.h"
#include "tables/TableManager.h"

namespace {

using SimulatorTest = BattleFixture;

std::vector<BattleSimulator::Result> PlayBattles(uint64_t seed, int count, bool friendly = false,
                                                 bool replay = false) {
    BattleSimulator simulator(TableManager::Instance(), seed);
    simulator.SetFriend(friendly);
    simulator.SetReplay(replay);
    std::vector<BattleSimulator::Result> results;
    for (int i = 0; i < count; ++i) {
        results.push_back(simulator.Play());
    }
    return results;
}

std::string Join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += name + " ";
    }
    return text;
}

// Whole battles against the computer opponent end by the rules with none of them broken, and a
// seed plays the same battles again: nothing in the rules reads the wall clock.
TEST_F(SimulatorTest, ASeedPlaysTheSameWholeBattlesAgain) {
    const auto first = PlayBattles(5, 3);
    const auto again = PlayBattles(5, 3);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        const BattleSimulator::Result& a = first[i];
        const BattleSimulator::Result& b = again[i];
        EXPECT_TRUE(a.m_listBreak.empty()) << a.m_listBreak.front();
        EXPECT_NE(a.m_eResult, BATTLE_RESULT::NONE);
        EXPECT_GT(a.m_fBattleClock, 10.0f);
        EXPECT_EQ(a.m_eResult, b.m_eResult);
        EXPECT_EQ(a.m_fBattleClock, b.m_fBattleClock);
        EXPECT_EQ(a.m_cPlayer.m_nCharID, b.m_cPlayer.m_nCharID);
        EXPECT_EQ(a.m_cEnemy.m_nCharID, b.m_cEnemy.m_nCharID);
        EXPECT_EQ(a.m_cPlayer.m_nTurns, b.m_cPlayer.m_nTurns);
        EXPECT_EQ(a.m_cEnemy.m_nCards, b.m_cEnemy.m_nCards);
    }
}

// The same messages give the same battle: a rejoin's replay of a finished battle's messages ends
// in the live end state in every number (fighters, buffs, SP, shop, counters), the two live sides
// of a battle between players end alike, and nothing an honest battle sends is refused.
TEST_F(SimulatorTest, AReplayOfTheRoomsMessagesEndsInTheLiveState) {
    struct Case {
        const char* name;
        bool friendly;
        uint64_t seed;
    };
    for (const Case& c : {Case{"computer", false, 1}, Case{"computer", false, 2}, Case{"friend", true, 1},
                          Case{"friend", true, 2}}) {
        const auto results = PlayBattles(c.seed, 150, c.friendly, true);
        for (size_t i = 0; i < results.size(); ++i) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(c.seed) + " battle " +
                         std::to_string(i));
            EXPECT_TRUE(results[i].m_listReplayDiff.empty())
                << "differs in " << Join(results[i].m_listReplayDiff);
            EXPECT_EQ(results[i].m_nRefused, 0);
            EXPECT_NE(results[i].m_eResult, BATTLE_RESULT::NONE);
        }
    }
}

}  // namespace
