// The timers the host's clock moves before every operation: key refills, the advertisement
// cool-down and the daily reset in the host's zone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "frame/GameDefine.h"

namespace {

using TimersTest = EconomyTest;

constexpr int32_t kHour = 3600;

TEST_F(TimersTest, KeysComeForEveryWholePeriodAtOnceAndStopAtTheMaximum) {
    struct Case {
        const char* name;
        int64_t keys;
        int64_t since;  // seconds since the refill began
        int64_t keysAfter;
        int64_t periodsMoved;  // -1: the refill stopped
    };
    const Case cases[] = {
        {"within the first period", 2, kHour - 1, 2, 0},
        {"exactly one period: not yet", 2, kHour, 2, 0},
        {"a second past one period", 2, kHour + 1, 3, 1},
        {"exactly two periods: the second not yet", 2, 2 * kHour, 3, 1},
        {"almost three periods", 2, 3 * kHour - 1, 4, 2},
        {"three periods and a second: full", 2, 3 * kHour + 1, 5, -1},
        {"ten days: full, no more", 2, 240 * kHour, 5, -1},
        {"one short of full after a day", 4, 24 * kHour, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_cRecord.m_nGoldenKey = c.keys;
        const int64_t start = m_cClock.Seconds() - c.since;
        m_cRecord.m_nGoldenKeyTime = start;
        m_cRules.Advance(m_cRecord, m_cClock);
        EXPECT_EQ(m_cRecord.m_nGoldenKey, c.keysAfter);
        EXPECT_EQ(m_cRecord.m_nGoldenKeyTime, c.periodsMoved < 0 ? 0 : start + c.periodsMoved * kHour);
    }
}

TEST_F(TimersTest, NoRefillRunsWithoutAStartTimeOrInTheFuture) {
    m_cRecord.m_nGoldenKey = 1;
    m_cRecord.m_nGoldenKeyTime = 0;
    m_cRules.Advance(m_cRecord, m_cClock);
    EXPECT_EQ(m_cRecord.m_nGoldenKey, 1);
    m_cRecord.m_nGoldenKeyTime = m_cClock.Seconds() + 10 * kHour;
    m_cRules.Advance(m_cRecord, m_cClock);
    EXPECT_EQ(m_cRecord.m_nGoldenKey, 1);
    EXPECT_EQ(m_cRecord.m_nGoldenKeyTime, m_cClock.Seconds() + 10 * kHour);
}

TEST_F(TimersTest, TheAdvertisementCoolDownEndsOnceItHasRunOut) {
    const int64_t reset = m_cClock.Seconds() - GameDefine::m_nShopResetADAddTime;
    m_cRecord.m_nShopResetADTime = reset;
    m_cRules.Advance(m_cRecord, m_cClock);
    EXPECT_EQ(m_cRecord.m_nShopResetADTime, reset);
    m_cRecord.m_nShopResetADTime = reset - 1;
    m_cRules.Advance(m_cRecord, m_cClock);
    EXPECT_EQ(m_cRecord.m_nShopResetADTime, 0);
}

// The day of the host's zone against the stored day: only a later one resets.
TEST_F(TimersTest, OnlyALaterDayOfTheZoneResets) {
    struct Case {
        const char* name;
        int32_t stored;
        DayClock clock;
        bool resets;
    };
    const Case cases[] = {
        {"the same day", 20270103, ClockAt(20270103, 23, 59), false},
        {"the next day", 20270103, ClockAt(20270104, 0, 0), true},
        {"a day stored ahead by a device in another zone", 20270104, ClockAt(20270103, 23, 0), false},
        {"a day stored a week ahead", 20270110, ClockAt(20270103), false},
        {"the last day of the year", 20261231, ClockAt(20270101, 0, 1), true},
        {"the end of February", 20280228, ClockAt(20280229), true},
        {"a stored day of 0", 0, ClockAt(20270103), true},
        // 23:30 in UTC is the next morning in UTC+9, and still the afternoon before in UTC-10.
        {"the next day in UTC+9", 20270103, DayClock(UnixAt(20270103, 23, 30), 9 * kHour), true},
        {"the same day in UTC-10", 20270103, DayClock(UnixAt(20270104, 0, 30), -10 * kHour), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_cRecord.m_nServerTimeDay = c.stored;
        m_cRecord.m_nBattleRewardADCount = 3;
        m_cRecord.m_listShop.clear();
        m_cRules.Advance(m_cRecord, c.clock);
        EXPECT_EQ(m_cRecord.m_nServerTimeDay, c.resets ? c.clock.Today() : c.stored);
        EXPECT_EQ(m_cRecord.m_nBattleRewardADCount, c.resets ? GameDefine::m_nBattleRewardADCount : 3);
        EXPECT_EQ(m_cRecord.m_listShop.size(), c.resets ? 5u : 0u);
    }
}

TEST_F(TimersTest, ADayResetsOnceHoweverOftenItIsAsked) {
    m_cRecord.m_nServerTimeDay = 20270102;
    ASSERT_TRUE(Apply(Refresh()).ok());
    EXPECT_EQ(m_cRecord.m_nServerTimeDay, kToday);
    const std::vector<PlayerRecord::Offer> offers = m_cRecord.m_listShop;
    m_cRecord.m_listShop[0].m_bPurchased = true;
    m_cRecord.m_nBattleRewardADCount = 9;
    // Later the same day, in the zone and in one an hour behind.
    m_cClock = ClockAt(kToday, 23, 59);
    ASSERT_TRUE(Apply(Refresh()).ok());
    m_cClock = DayClock(UnixAt(kToday, 23, 59) + kHour, -kHour);
    ASSERT_TRUE(Apply(Refresh()).ok());
    EXPECT_EQ(m_cRecord.m_nBattleRewardADCount, 9);
    EXPECT_TRUE(m_cRecord.m_listShop[0].m_bPurchased);
    EXPECT_EQ(m_cRecord.m_listShop[0].m_nShopID, offers[0].m_nShopID);
}

// A refused operation writes nothing, so what the timers did for it is undone with it.
TEST_F(TimersTest, ARefusalUndoesTheTimersToo) {
    m_cRecord.m_nServerTimeDay = 20270102;
    m_cRecord.m_nGoldenKey = 1;
    m_cRecord.m_nGoldenKeyTime = m_cClock.Seconds() - 5 * kHour;
    const DocMap before = m_cRecord.Write();
    EXPECT_EQ(Apply(BuyRoyalBox(99999)).m_nCode, sv::INVALID_OPERATION);
    EXPECT_TRUE(m_cRecord.Write() == before);
}

// The day's advertisement rewards come back with the day: a box refused for want of one opens
// after midnight.
TEST_F(TimersTest, TheResetComesBeforeTheOperation) {
    m_cRecord.m_nBattleRewardADCount = 0;
    m_cRecord.m_cBattle.m_bBox = true;
    EXPECT_EQ(Apply(OpenBattleBox(sv::BOX_PAYMENT_ADVERTISEMENT)).m_nCode, sv::INSUFFICIENT_FUNDS);
    m_cClock = ClockAt(20270104, 0, 0);
    ASSERT_TRUE(Apply(OpenBattleBox(sv::BOX_PAYMENT_ADVERTISEMENT)).ok());
    EXPECT_EQ(m_cRecord.m_nBattleRewardADCount, GameDefine::m_nBattleRewardADCount - 1);
}

}  // namespace
