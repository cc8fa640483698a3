// Battles on the record: begun in a room, settled once from the room's result, ended, and the
// rating battle left behind counted as lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "EconomyFixture.h"
#include "frame/EnumInfo.h"
#include "frame/GameDefine.h"

namespace {

// Battles run against one player record: a battle is begun in a room, settled with the room's
// result, then ended, and rating, gold, win counts and the stored battle are read back after each
// step. The helpers work on the fixture's record and clock, so a test moves time by replacing the
// clock between two calls. Settling needs a begun battle of the same room and leaves the outcome
// on the record; ending reports that outcome and frees the room. Where a call must be refused, the
// tests compare a written copy of the whole record from before and after.
class BattleRecordTest : public EconomyTest {
protected:
    // A rating battle against a player of `enemy` rating, begun now in room "1234".
    void BeginRating(int32_t enemy) {
        // The rules are called directly because the fixture's Apply has no parameter for the
        // opponent's rating.
        const EconomyRules::Result begun =
            m_cRules.Apply(m_cRecord, BeginBattle("1234", BATTLE_TYPE::RATING), m_cClock, true, enemy);
        // A failed ASSERT returns from this helper, not from the test that called it, and it
        // compiles here because the helper returns void.
        ASSERT_TRUE(begun.ok()) << begun.m_strRefusal;
    }
    // The default room is the one BeginRating uses, so a test names a room only when it wants
    // another one.
    EconomyRules::Result Settle(BATTLE_RESULT result, const std::string& room = "1234") {
        return m_cRules.SettleBattle(m_cRecord, room, result, m_cClock);
    }
    // The new clock is built with zone 0, the zone the fixture starts in; another zone here would
    // shift the stored seconds as well as the time passed.
    void Later(int64_t seconds) { m_cClock = DayClock(m_cClock.UnixSeconds() + seconds, 0); }
};

TEST_F(BattleRecordTest, BeginningWritesTheBattleOfTheRoom) {
    BeginRating(1200);
    const PlayerRecord::Battle& battle = m_cRecord.m_cBattle;
    // The start is stored in the clock's own seconds, counted from year 1, not in Unix seconds.
    EXPECT_EQ(battle.m_nStartTime, m_cClock.Seconds());
    EXPECT_EQ(battle.m_strRoomName, "1234");
    EXPECT_EQ(battle.m_eBattleType, BATTLE_TYPE::RATING);
    EXPECT_EQ(battle.m_nEnemyRating, 1200);
    EXPECT_FALSE(battle.m_bAIMode);
    // NONE marks a battle that has no result yet; settling replaces it.
    EXPECT_EQ(battle.m_eResult, BATTLE_RESULT::NONE);
    EXPECT_FALSE(battle.m_bBox);
}

TEST_F(BattleRecordTest, AComputerOpponentHasThePlayersOwnRating) {
    // Apply hands over no opponent rating, so the 777 found below can only have come from the
    // player's own record.
    m_cRecord.m_nRating = 777;
    ASSERT_TRUE(Apply(BeginBattle("ai-room", BATTLE_TYPE::RATING, true)).ok());
    EXPECT_EQ(m_cRecord.m_cBattle.m_nEnemyRating, 777);
    EXPECT_TRUE(m_cRecord.m_cBattle.m_bAIMode);
}

TEST_F(BattleRecordTest, BeginningTheSameRoomAgainKeepsItsStart) {
    BeginRating(1000);
    const int64_t start = m_cRecord.m_cBattle.m_nStartTime;
    // 200 seconds is still inside the rejoin time of 300. If the second begin moved the start, a
    // player could stretch that limit by entering the room again and again.
    Later(200);
    BeginRating(1000);
    EXPECT_EQ(m_cRecord.m_cBattle.m_nStartTime, start);
}

TEST_F(BattleRecordTest, ASettledBattleIsNotBegunAgainInItsRoom) {
    BeginRating(1000);
    ASSERT_TRUE(Settle(BATTLE_RESULT::WIN).ok());
    // The snapshot is taken after settling, so the refused begin must leave rating, gold and the
    // stored outcome alone.
    const DocMap settled = m_cRecord.Write();
    const EconomyRules::Result again =
        m_cRules.Apply(m_cRecord, BeginBattle("1234", BATTLE_TYPE::RATING), m_cClock, true, 1000);
    EXPECT_EQ(again.m_nCode, sv::OPERATION_REFUSED);
    EXPECT_TRUE(m_cRecord.Write() == settled);
    // The refused begin has not reopened the battle either, so the same win cannot be counted
    // twice.
    EXPECT_EQ(Settle(BATTLE_RESULT::WIN).m_nCode, sv::OPERATION_REFUSED);
}

TEST_F(BattleRecordTest, ARatingBattleLeftForAnotherCountsAsLost) {
    m_cRecord.m_nRating = 1000;
    BeginRating(1000);
    // Only 30 seconds pass, far less than the rejoin time, so the loss comes from entering the
    // other room and not from a timeout.
    Later(30);
    const EconomyRules::Result begun =
        m_cRules.Apply(m_cRecord, BeginBattle("5678", BATTLE_TYPE::RATING), m_cClock, true, 900);
    ASSERT_TRUE(begun.ok());
    // The loss is rated against the old opponent: 1000 against 1000 expects 0.5, and 60 × 0.5 =
    // 30. Rated against the new opponent's 900 it would cost 33 and leave 967.
    EXPECT_EQ(m_cRecord.m_nRating, 970);
    EXPECT_EQ(m_cRecord.m_nLose, 1);
    EXPECT_EQ(m_cRecord.m_cBattle.m_strRoomName, "5678");
    EXPECT_EQ(m_cRecord.m_cBattle.m_nEnemyRating, 900);
}

// The rating sum of the game: expected score 1 / (1 + 10^((enemy - own) / 1000)), a win gains at
// least 1 of 60 × (1 - e), a loss loses 60 × e, the rating never goes below 0 and saturates at its
// largest value; gold is the class and 20 for a win, 5 for a loss, 10 for a draw.
TEST_F(BattleRecordTest, ARatingBattleSettlesAsTheGameAlwaysRatedIt) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t own;
        int32_t enemy;
        BATTLE_RESULT result;
        int64_t change;
        int32_t gold;
    };
    // Some rows worked out: 1000 against 1200 expects about 0.387, so a win gives 36.8, rounded to
    // 37, and a loss takes 23.2, rounded to 23. 5000 against 0 would gain almost nothing and is
    // raised to 1. 10 against 0 would lose about 30 but has only 10 to lose. Two ratings at the
    // maximum would gain 30, but there is no room above, so the reported change is 0.
    const Case cases[] = {
        {1000, 1000, BATTLE_RESULT::WIN, 30, 5 + 20},
        {1000, 1000, BATTLE_RESULT::LOSE, -30, 5},
        {1000, 1000, BATTLE_RESULT::DRAW, 0, 10},
        {1000, 1200, BATTLE_RESULT::WIN, 37, 5 + 20},
        {1000, 1200, BATTLE_RESULT::LOSE, -23, 5},
        {1500, 1000, BATTLE_RESULT::WIN, 14, 6 + 20},
        {1500, 1000, BATTLE_RESULT::LOSE, -46, 5},
        {5000, 0, BATTLE_RESULT::WIN, 1, 14 + 20},
        {10, 0, BATTLE_RESULT::LOSE, -10, 5},
        {0, kMax, BATTLE_RESULT::WIN, 60, 1 + 20},
        // A rating below 0 is none a record can hold: it counts as 0.
        {kMax, kMax, BATTLE_RESULT::WIN, 0, 20 + 20},
        {1000, kMin, BATTLE_RESULT::LOSE, -55, 5},
        {1000, kMax, BATTLE_RESULT::WIN, 60, 5 + 20},
        {0, 0, BATTLE_RESULT::LOSE, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.own) + " against " + std::to_string(c.enemy) + ", " +
                     EnumName(c.result));
        // A new record for each row puts the counts back to 0 and the gold to 1000, which the
        // checks below rely on.
        m_cRecord = PlayerRecord::NewPlayer(m_cTables, m_cRandom, "player-1", kToday);
        m_cRecord.m_nRating = m_cRecord.m_nRatingHighest = c.own;
        // A streak of 2 tells the three outcomes apart: a win makes it 3, a loss 0, and a draw
        // leaves it at 2.
        m_cRecord.m_nWinningStreak = m_cRecord.m_nWinningStreakHighest = 2;
        BeginRating(c.enemy);
        const EconomyRules::Result settled = Settle(c.result);
        ASSERT_TRUE(settled.ok()) << settled.m_strRefusal;
        EXPECT_EQ(settled.m_eResult, c.result);
        EXPECT_EQ(settled.m_nRatingChange, c.change);
        EXPECT_EQ(settled.m_nGold, c.gold);
        EXPECT_EQ(m_cRecord.m_nRating, c.own + c.change);
        EXPECT_EQ(m_cRecord.m_nGold, 1000 + c.gold);
        // The highest rating follows a win upwards and stays at the old value after a loss.
        EXPECT_EQ(m_cRecord.m_nRatingHighest, std::max<int64_t>(c.own, c.own + c.change));
        EXPECT_EQ(m_cRecord.m_nWin, c.result == BATTLE_RESULT::WIN ? 1 : 0);
        EXPECT_EQ(m_cRecord.m_nLose, c.result == BATTLE_RESULT::LOSE ? 1 : 0);
        EXPECT_EQ(m_cRecord.m_nDraw, c.result == BATTLE_RESULT::DRAW ? 1 : 0);
        EXPECT_EQ(m_cRecord.m_nWinningStreak, c.result == BATTLE_RESULT::WIN    ? 3
                                              : c.result == BATTLE_RESULT::LOSE ? 0
                                                                                : 2);
        EXPECT_EQ(m_cRecord.m_nWinningStreakHighest, c.result == BATTLE_RESULT::WIN ? 3 : 2);
        const PlayerRecord::Battle& battle = m_cRecord.m_cBattle;
        // Settling clears the start time but keeps the room's name and the outcome, which
        // EndBattle still has to report.
        EXPECT_EQ(battle.m_nStartTime, 0);
        EXPECT_EQ(battle.m_strRoomName, "1234");
        EXPECT_EQ(battle.m_eResult, c.result);
        EXPECT_EQ(battle.m_nRatingChange, c.change);
        EXPECT_EQ(battle.m_nGold, c.gold);
        EXPECT_EQ(battle.m_bBox, c.result == BATTLE_RESULT::WIN);
    }
}

TEST_F(BattleRecordTest, ABattleSettlesOnceAndOnlyFromItsRoom) {
    BeginRating(1000);
    EXPECT_EQ(Settle(BATTLE_RESULT::WIN, "9999").m_nCode, sv::OPERATION_REFUSED);
    // The wrong room and the missing result are turned down with different codes, and neither uses
    // up the battle: the win after them still settles.
    EXPECT_EQ(Settle(BATTLE_RESULT::NONE).m_nCode, sv::INVALID_OPERATION);
    ASSERT_TRUE(Settle(BATTLE_RESULT::WIN).ok());
    const DocMap settled = m_cRecord.Write();
    const EconomyRules::Result again = Settle(BATTLE_RESULT::WIN);
    EXPECT_EQ(again.m_nCode, sv::OPERATION_REFUSED);
    EXPECT_FALSE(again.m_strRefusal.empty());
    EXPECT_TRUE(m_cRecord.Write() == settled);
    // Ended, the battle names no room any more.
    ASSERT_TRUE(Apply(EndBattle()).ok());
    // Ending cleared the room's name, so a result that arrives late finds no battle to match.
    EXPECT_EQ(Settle(BATTLE_RESULT::WIN).m_nCode, sv::OPERATION_REFUSED);
}

TEST_F(BattleRecordTest, AFriendBattleKeepsOnlyItsResult) {
    ASSERT_TRUE(Apply(BeginBattle("42", BATTLE_TYPE::FRIEND)).ok());
    const PlayerRecord before = m_cRecord;
    const EconomyRules::Result settled = Settle(BATTLE_RESULT::WIN, "42");
    ASSERT_TRUE(settled.ok());
    EXPECT_EQ(settled.m_nRatingChange, 0);
    EXPECT_EQ(settled.m_nGold, 0);
    EXPECT_EQ(m_cRecord.m_nRating, before.m_nRating);
    EXPECT_EQ(m_cRecord.m_nGold, before.m_nGold);
    EXPECT_EQ(m_cRecord.m_nWin, 0);
    // A won friend battle leaves no box, unlike a won rating battle.
    EXPECT_FALSE(m_cRecord.m_cBattle.m_bBox);
    const EconomyRules::Result ended = Apply(EndBattle());
    ASSERT_TRUE(ended.ok());
    EXPECT_EQ(ended.m_eResult, BATTLE_RESULT::WIN);
}

TEST_F(BattleRecordTest, EndingASettledBattleAnswersItsOutcomeAndKeepsTheBox) {
    m_cRecord.m_nRating = 1000;
    BeginRating(1000);
    ASSERT_TRUE(Settle(BATTLE_RESULT::WIN).ok());
    // The answer is read from the stored outcome, not rated anew: 30 rating, and 5 + 20 = 25 gold.
    const EconomyRules::Result ended = Apply(EndBattle());
    ASSERT_TRUE(ended.ok());
    EXPECT_EQ(ended.m_eResult, BATTLE_RESULT::WIN);
    EXPECT_EQ(ended.m_nRatingChange, 30);
    EXPECT_EQ(ended.m_nGold, 25);
    EXPECT_EQ(m_cRecord.m_cBattle.m_nStartTime, 0);
    EXPECT_EQ(m_cRecord.m_cBattle.m_strRoomName, "");
    EXPECT_TRUE(m_cRecord.m_cBattle.m_bBox);
    // Ended again there is nothing to end, and the box still opens.
    const DocMap after = m_cRecord.Write();
    const EconomyRules::Result again = Apply(EndBattle());
    ASSERT_TRUE(again.ok());
    // Ending with no battle succeeds and reports NONE, so a repeated request does no harm.
    EXPECT_EQ(again.m_eResult, BATTLE_RESULT::NONE);
    EXPECT_TRUE(m_cRecord.Write() == after);
    EXPECT_TRUE(Apply(OpenBattleBox(sv::BOX_PAYMENT_KEY)).ok());
}

// An unsettled rating battle ends as a loss once the player is no member of its room or the rejoin
// time (300 seconds) is over; before that it is still on.
TEST_F(BattleRecordTest, AnUnsettledRatingBattleEndsAsALossOnlyWhenLeft) {
    struct Case {
        const char* name;
        int64_t after;
        bool bMember;
        bool lost;
    };
    // The limit itself counts as over: after 299 seconds a member's battle is still on, after 300
    // it is lost. The last row is well within the time, so leaving the room is enough on its own.
    const Case cases[] = {
        {"a member, just begun", 10, true, false},
        {"a member, a second before the rejoin time is over", GameDefine::m_nBattleReJoinTime - 1, true,
         false},
        {"a member when the rejoin time is over", GameDefine::m_nBattleReJoinTime, true, true},
        {"no member any more", 10, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_cRecord = PlayerRecord::NewPlayer(m_cTables, m_cRandom, "player-1", kToday);
        m_cRecord.m_nRating = 1000;
        // The clock goes back to noon because the row before has moved it on.
        m_cClock = ClockAt(kToday);
        BeginRating(1000);
        Later(c.after);
        const DocMap before = m_cRecord.Write();
        const EconomyRules::Result ended = Apply(EndBattle(), c.bMember);
        if (!c.lost) {
            EXPECT_EQ(ended.m_nCode, sv::NOT_ALLOWED_IN_STATE);
            EXPECT_TRUE(m_cRecord.Write() == before);
            continue;
        }
        ASSERT_TRUE(ended.ok()) << ended.m_strRefusal;
        EXPECT_EQ(ended.m_eResult, BATTLE_RESULT::LOSE);
        EXPECT_EQ(ended.m_nRatingChange, -30);
        EXPECT_EQ(ended.m_nGold, 5);
        EXPECT_EQ(m_cRecord.m_nRating, 970);
        EXPECT_EQ(m_cRecord.m_nLose, 1);
        // The unsettled battle is settled and ended in one step, so nothing of it stays behind,
        // not even the room or the result.
        EXPECT_EQ(m_cRecord.m_cBattle, PlayerRecord::Battle{});
    }
}

TEST_F(BattleRecordTest, AFriendBattleOrNoneEndsWithoutAChangeToTheStanding) {
    ASSERT_TRUE(Apply(EndBattle()).ok());
    ASSERT_TRUE(Apply(BeginBattle("42", BATTLE_TYPE::FRIEND)).ok());
    const int32_t rating = m_cRecord.m_nRating;
    // The player is no member of the room, which would cost a rating battle; a friend battle just
    // ends with no result.
    const EconomyRules::Result ended = Apply(EndBattle(), false);
    ASSERT_TRUE(ended.ok());
    EXPECT_EQ(ended.m_eResult, BATTLE_RESULT::NONE);
    EXPECT_EQ(m_cRecord.m_nRating, rating);
    EXPECT_EQ(m_cRecord.m_nLose, 0);
    EXPECT_EQ(m_cRecord.m_cBattle, PlayerRecord::Battle{});
}

}  // namespace
