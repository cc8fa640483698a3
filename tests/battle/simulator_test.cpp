#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleSimulator.h"
#include "net/BattleFixture.h"
#include "platform/engine/Random.h"

namespace {

using SimulatorTest = BattleFixture;

std::vector<BattleSimulator::Result> PlayBattles(uint64_t seed, int count) {
    Random::InitState(seed);
    BattleSimulator simulator;
    std::vector<BattleSimulator::Result> results;
    for (int i = 0; i < count; ++i) {
        results.push_back(simulator.Play());
    }
    return results;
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

}  // namespace
