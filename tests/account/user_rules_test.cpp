/*
 * Checks the rules a user's state keeps about its own values: what a write does with a negative,
 * too large or overflowing number, which other values it moves along, and which figures are
 * derived from it. Simple writes run as a table of cases through one parameterized test, where a
 * freshly reset user is written to, one value is read back and the logged warnings are compared.
 * The later tests also sign in, advance frames or await operations, and expect the local state to
 * match what the fixture's store settled. The managers are process-wide instances, so what one
 * test writes stays for the next unless set-up or tear-down clears it.
 */
#include <gtest/gtest.h>

#include "tables/TableManager.h"

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "AccountFixture.h"
#include "platform/engine/LogCapture.h"
#include "platform/services/LocalNotificationService.h"

namespace {

// A new user's state, not signed in: the rules of its values.
class UserRulesTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // Comes after the base set-up, which has to finish before user() is used. The starting
        // values matter to the cases below: spending 1000 gold must land exactly on zero, and
        // 10001 must be owned while 40002 is not.
        user().ResetUser();
    }
    void TearDown() override {
        // The service is a single instance that outlives the fixture, so a notification left
        // scheduled here would still be there for the next test in the same process.
        LocalNotificationService::Instance().ClearScheduled();
        AccountTest::TearDown();
    }
    // The pointer is dereferenced unchecked, so the id must be one the user has an entry for. An
    // item that is not unlocked yet can still have one, as 40002 does below.
    static UserChar& Char(int32_t id) { return *user().GetUserCharID(id); }
    static UserCard& Card(int32_t id) { return *user().GetUserCardID(id); }
};

// One row of the table. The write and the read are closures because the rows are built when the
// suite is registered, before a fixture has reset the user; touching the user while building a row
// would act on the wrong state.
struct SetterCase {
    const char* name;
    std::function<void()> set;
    // Widened to 64 bits so that levels, ratings and currencies fit one field; narrower values are
    // cast in their own row.
    std::function<int64_t()> read;
    int64_t expected;
    // The complete list in logged order, not a subset: an empty list asserts that the write logged
    // no warning at all.
    std::vector<std::string> warnings;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SetterCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SetterCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the reset user from the fixture and the current row from the parameter interface; it needs
// no state of its own.
class UserSetterTest : public UserRulesTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(UserSetterTest, TheValueIsStoredThenRepaired) {
    const SetterCase& c = GetParam();
    // Must exist before the write, or the warnings the write logs would be missed. It is still
    // capturing during the read, so a warning logged there would fail the case too.
    LogCapture log;
    c.set();
    EXPECT_EQ(c.read(), c.expected);
    EXPECT_EQ(log.Messages(LogLevel::Warning), c.warnings);
}

// The rows' closures are not members of the fixture and cannot use its accessors, so they reach
// the same user through the manager.
UserData& D() {
    return UserManager::Instance().GetUserData();
}
UserCollectionItem& Item(int32_t id) {
    UserManager& user = UserManager::Instance();
    // Ids from 40000 up are looked up as characters, lower ones as cards. The cast gives both
    // branches the shared base type; without it the two unrelated references would have no common
    // type.
    return id >= 40000 ? static_cast<UserCollectionItem&>(*user.GetUserCharID(id)) : *user.GetUserCardID(id);
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, UserSetterTest,
    ::testing::Values(
        SetterCase{"NegativeGoldIsRepaired",
                   [] { D().m_nGold = -5; },
                   [] { return D().m_nGold.Get(); },
                   0,
                   {"nGold < 0"}},
        SetterCase{
            "GoldSpentToZeroIsNoFault", [] { D().m_nGold -= 1000; }, [] { return D().m_nGold.Get(); }, 0, {}},
        SetterCase{"GoldPastTheLargestValueStaysThere",
                   [] {
                       // Five below the limit plus 25 would pass it by 20. A plain signed addition
                       // would overflow, which is undefined in C++, so the sum has to stop at the
                       // limit, and without a warning.
                       D().m_nGold = std::numeric_limits<int64_t>::max() - 5;
                       D().m_nGold += 25;
                   },
                   [] { return D().m_nGold.Get(); },
                   std::numeric_limits<int64_t>::max(),
                   {}},
        SetterCase{"CrystalsPastTheLargestValueStayThere",
                   [] {
                       D().m_nCrystal = std::numeric_limits<int64_t>::max();
                       D().m_nCrystal += 1;
                   },
                   [] { return D().m_nCrystal.Get(); },
                   std::numeric_limits<int64_t>::max(),
                   {}},
        SetterCase{"ARefilledKeyPastTheLargestValueStaysThere",
                   [] {
                       // The increment operator is covered apart from the compound assignment
                       // above, since each has to stop at the limit.
                       D().m_nGoldenKey = std::numeric_limits<int64_t>::max();
                       ++D().m_nGoldenKey;
                   },
                   [] { return D().m_nGoldenKey.Get(); },
                   std::numeric_limits<int64_t>::max(),
                   {}},
        SetterCase{"NegativeCrystalsAreRepaired",
                   [] { D().m_nCrystal -= 101; },
                   [] { return D().m_nCrystal.Get(); },
                   0,
                   {"nCrystal < 0"}},
        SetterCase{"NegativeGoldenKeysAreRepaired",
                   [] { D().m_nGoldenKey = -3; },
                   [] { return D().m_nGoldenKey.Get(); },
                   0,
                   {"nGoldenKey < 0"}},
        SetterCase{"FullKeysStopTheRefill",
                   [] {
                       // The time is written first so that the write of five keys, the full count,
                       // has something to clear. The next case is the counterpart: with four keys
                       // the 5000 stays.
                       D().m_nGoldenKeyTime = 5000;
                       D().m_nGoldenKey = 5;
                   },
                   [] { return D().m_nGoldenKeyTime.Get(); },
                   0,
                   {}},
        SetterCase{"KeysBelowFullKeepTheRefill",
                   [] {
                       D().m_nGoldenKeyTime = 5000;
                       D().m_nGoldenKey = 4;
                   },
                   [] { return D().m_nGoldenKeyTime.Get(); },
                   5000,
                   {}},
        SetterCase{"ANegativeRatingStoresZero",
                   [] { D().m_nRating = -20; },
                   [] { return static_cast<int64_t>(D().m_nRating); },
                   0,
                   {}},
        SetterCase{"ARatingAboveTheHighestRaisesIt",
                   [] {
                       // The highest is set below the new rating so that the second write must
                       // raise it from 1000 to 1200. The next case sets it above, at 1500, where
                       // 1200 must leave it alone.
                       D().m_nRatingHighest = 1000;
                       D().m_nRating = 1200;
                   },
                   [] { return static_cast<int64_t>(D().m_nRatingHighest); },
                   1200,
                   {}},
        SetterCase{"ARatingBelowTheHighestKeepsIt",
                   [] {
                       D().m_nRatingHighest = 1500;
                       D().m_nRating = 1200;
                   },
                   [] { return static_cast<int64_t>(D().m_nRatingHighest); },
                   1500,
                   {}},
        SetterCase{"ALongerStreakRaisesTheLongest",
                   [] { D().m_nWinningStreak = 6; },
                   [] { return D().m_nWinningStreakHighest.Get(); },
                   6,
                   {}},
        SetterCase{"ARareCardAtLevel11ShowsLevel13",
                   [] { Item(11001).m_nLevel = 11; },
                   [] { return static_cast<int64_t>(Item(11001).m_nDisplayLevel()); },
                   13,
                   {}},
        SetterCase{"ARareCardAboveTheLimitStopsAtLevel11",
                   [] { Item(11001).m_nLevel = 12; },
                   [] { return static_cast<int64_t>(Item(11001).m_nLevel); },
                   11,
                   {"nLevel > GameDefine.m_nCardMaxLevel"}},
        SetterCase{"ALegendCharacterAboveTheLimitStopsAtLevel7",
                   [] { Item(43001).m_nLevel = 8; },
                   [] { return static_cast<int64_t>(Item(43001).m_nLevel); },
                   7,
                   {"nLevel > GameDefine.m_nCharMaxLevel"}},
        SetterCase{"ANegativeLevelStoresZero",
                   [] { Item(10001).m_nLevel = -1; },
                   [] { return static_cast<int64_t>(Item(10001).m_nLevel); },
                   0,
                   {"nLevel < 0"}},
        SetterCase{"NegativePiecesAreRepaired",
                   [] { Item(10001).m_nQuantity = -4; },
                   [] { return Item(10001).m_nQuantity.Get(); },
                   0,
                   {"nQuantity < 0"}},
        SetterCase{"TenPiecesUnlockAnItem",
                   [] {
                       // Nine pieces are one short, so the first write unlocks nothing. Adding
                       // three makes twelve, which reaches ten and lifts the level from 0 to 1.
                       Item(40002).m_nQuantity = 9;
                       Item(40002).m_nQuantity += 3;
                   },
                   [] { return static_cast<int64_t>(Item(40002).m_nLevel); },
                   1,
                   {}},
        SetterCase{"TheUnlockTakesTenPieces",
                   [] {
                       // Same steps as the case before, reading the other half of the result: 9 +
                       // 3 = 12, less the ten the unlock takes, leaves 2.
                       Item(40002).m_nQuantity = 9;
                       Item(40002).m_nQuantity += 3;
                   },
                   [] { return Item(40002).m_nQuantity.Get(); },
                   2,
                   {}},
        SetterCase{"PiecesPastTheLargestValueStayThere",
                   [] {
                       // One below the limit plus three would pass it by two. An owned item is
                       // used so that no unlock takes pieces away from the sum.
                       Item(10001).m_nQuantity = std::numeric_limits<int64_t>::max() - 1;
                       Item(10001).m_nQuantity += 3;
                   },
                   [] { return Item(10001).m_nQuantity.Get(); },
                   std::numeric_limits<int64_t>::max(),
                   {}},
        SetterCase{"AnOwnedItemKeepsAllItsPieces",
                   [] {
                       // The same 9 + 3 as for 40002, but this item is already unlocked, so
                       // passing ten takes nothing and all 12 remain.
                       Item(10001).m_nQuantity = 9;
                       Item(10001).m_nQuantity += 3;
                   },
                   [] { return Item(10001).m_nQuantity.Get(); },
                   12,
                   {}}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });

TEST_F(UserRulesTest, ACharactersStatsFollowItsLevel) {
    // Only the level is written; the stats must follow from that write alone, with no separate
    // refresh call.
    Char(40001).m_nLevel = 5;
    Stat expected;
    // Builds the expected stats straight from the tables for the same id and level, so the test
    // holds no balance numbers that would need changing with the data.
    expected.Reset(TableManager::Instance(), 40001, 5, {});
    for (STAT_TYPE eType : {STAT_TYPE::ATTACK, STAT_TYPE::HP, STAT_TYPE::CRI_DMG}) {
        EXPECT_FLOAT_EQ(Char(40001).m_cStat.GetStat(eType), expected.GetStat(eType)) << EnumName(eType);
    }
}

TEST_F(UserRulesTest, ATimerThatLooksDueAsksTheHostAndShowsWhatItAnswers) {
    // Read once, so that the stored times and the expected ones are offsets from the same second.
    // A key takes 3600 s: 10000 s is two whole keys, and moving the time on by 7200 s keeps the
    // other 2800 s towards the next one. With three keys, two more reach five, so the time becomes
    // 0 instead.
    const int64_t now = UtilityClass::GetServerTimeSecond();
    const struct {
        const char* name;
        int64_t keys;
        int64_t keyTime;
        int64_t adTime;
        bool asks;
        int64_t keysAfter;
        int64_t keyTimeAfter;
        int64_t adTimeAfter;
    } cases[] = {
        {"three keys away 10000 s: full at once", 3, now - 10000, 0, true, 5, 0, 0},
        {"one key away 10000 s: two more, the time moved by two hours", 1, now - 10000, 0, true, 3,
         now - 10000 + 2 * 3600, 0},
        {"the advertisement reset comes back after six hours", 5, 0, now - 21601, true, 5, 0, 0},
        {"nothing due: nothing asked", 2, now - 100, now - 100, false, 2, now - 100, now - 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SignIn(DocMap{{"UserData", DocMap{{"GoldenKey", c.keys},
                                          {"GoldenKeyTime", c.keyTime},
                                          {"ShopResetADTime", c.adTime},
                                          {"Tutorial", false}}}});
        // Signing in may leave operations of its own in the list; emptying it makes the count
        // below cover only what the timer asks for.
        m_cStore.m_listOperation.clear();
        // A single frame has to be enough for the request to go out and for its answer to show in
        // the state.
        Tick(1.0f / 60.0f);
        EXPECT_EQ(m_cStore.m_listOperation.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(data().m_nGoldenKey, c.keysAfter);
        EXPECT_EQ(data().m_nGoldenKeyTime, c.keyTimeAfter);
        EXPECT_EQ(data().m_nShopResetADTime, c.adTimeAfter);
    }
}

TEST_F(UserRulesTest, WinningRateAndRatingClass) {
    // The rate is a whole percentage with the fraction dropped: 1 of 3 gives 33 and 2 of 3 gives
    // 66, not 67. The row without battles guards the division by zero and expects 0.
    const struct {
        int64_t win, lose;
        int32_t rate;
    } rates[] = {{1, 2, 33}, {0, 0, 0}, {2, 1, 66}, {1, 0, 100}, {0, 5, 0}};
    for (const auto& c : rates) {
        data().m_nWin = c.win;
        data().m_nLose = c.lose;
        EXPECT_EQ(data().m_nWinningRate(), c.rate) << c.win << " wins, " << c.lose << " losses";
    }
    // The pairs sit on both sides of a class boundary: 99 is still class 1 and 100 is class 2,
    // 7999 is class 19 and 8000 is class 20.
    const struct { int32_t rating, klass; } classes[] = {{0, 1}, {99, 1}, {100, 2}, {7999, 19}, {8000, 20}};
    for (const auto& c : classes) {
        data().m_nRating = c.rating;
        EXPECT_EQ(data().m_nClass(), c.klass) << "rating " << c.rating;
    }
    // No name has been set on this user, so the getter must supply the fallback text.
    EXPECT_EQ(data().GetNickName(), "No Name");
}

TEST_F(UserRulesTest, TheBattleDescriptionCarriesTheChosenCharacterDeckAndLevels) {
    // The room number set here is what the description must carry as its user id. The callback
    // drops whatever is sent, as nothing here looks at it.
    PhotonManager::Instance().SetRoom(5, [](uint8_t, const std::vector<uint8_t>&) {});
    Char(40001).m_nLevel = 3;
    Card(11001).m_nLevel = 4;
    Card(20001).m_nLevel = 2;
    Card(30002).m_nLevel = 5;
    // The deck is chosen before its slot is changed, because the next call names only a slot and a
    // card, not a deck. Slot 0 then shows up as the first id in the list below.
    user().SetUserCardDeck(2);
    user().SetUserCardDeckListID(0, 11001);
    data().SetNickName("Kim");
    data().m_nRating = 1234;
    // Comes after the levels are set, so that the bonuses checked below are worked out from them.
    user().GetUserStatCollection().Reset();

    const ProtoBattleUser proto = user().MakeProtoBattleUser();
    EXPECT_EQ(proto.nuid(), 5);
    EXPECT_EQ(proto.ncharid(), 40001);
    EXPECT_EQ(proto.ncharlevel(), 3) << "the stored level, not the display level";
    EXPECT_EQ(proto.strnickname(), "Kim");
    EXPECT_EQ(proto.nrating(), 1234);
    EXPECT_EQ(std::vector<int32_t>(proto.listcardid().begin(), proto.listcardid().end()),
              (std::vector<int32_t>{11001, 10002, 10003, 10004, 20001, 21001, 30002, 31001}));
    // Runs parallel to the card ids: 11001 in first place has level 4, 20001 in fifth has 2 and
    // 30002 in seventh has 5. Cards left untouched are at level 1.
    EXPECT_EQ(std::vector<int32_t>(proto.listcardlevel().begin(), proto.listcardlevel().end()),
              (std::vector<int32_t>{4, 1, 1, 1, 2, 1, 5, 1}));
    // Attack from the character's two levels, speed from the stat card's three, defence from the
    // buff card's one, HP from the action card's four.
    const std::vector<float> bonus(proto.liststatcollection().begin(), proto.liststatcollection().end());
    // Stops the test before the indexing below if the count is wrong. Only levels above the first
    // count: character level 3 gives two steps of 0.1, and card level 5 gives four steps of 2 HP.
    ASSERT_EQ(bonus.size(), 4u);
    EXPECT_FLOAT_EQ(bonus[0], 0.2f);
    EXPECT_FLOAT_EQ(bonus[1], 3 * 0.0004f);
    EXPECT_FLOAT_EQ(bonus[2], 0.08f);
    EXPECT_FLOAT_EQ(bonus[3], 8.0f);
    ASSERT_EQ(proto.listshoprandomindex_size(), 8);
    // The indexes are random, so only their number and their range, 0 to 7, can be checked.
    for (const int32_t index : proto.listshoprandomindex()) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 8);
    }
    EXPECT_TRUE(data().m_bUserModify) << "the deck choice is saved with the next periodic save";
}

TEST_F(UserRulesTest, TheHostsSettlementIsWhatTheResultShows) {
    SignIn(DocMap{{"UserData", DocMap{{"Rating", 1000}, {"Gold", 1000}, {"Tutorial", false}}}});
    ASSERT_TRUE(Await(DBManager::Instance().BeginBattle("77", BATTLE_TYPE::RATING, false)).ok());
    // The room carried a win: the host settles it before the game asks.
    ASSERT_TRUE(m_cStore.SettleBattle(BATTLE_RESULT::WIN));
    const CloudOperation ended = Await(DBManager::Instance().EndBattle());
    // The fields below mean something only for a successful operation, so a failure ends the test
    // here and prints its error.
    ASSERT_TRUE(ended.ok()) << ended.error;
    EXPECT_EQ(ended.result, BATTLE_RESULT::WIN);
    EXPECT_EQ(ended.ratingChange, 30);
    EXPECT_EQ(ended.gold, 25);
    // Both totals are the signed-in values plus the reported changes: 1000 + 30 rating and 1000 +
    // 25 gold.
    EXPECT_EQ(data().m_nRating, 1030) << "the state is the host's";
    EXPECT_EQ(data().m_nGold, 1025);
    EXPECT_EQ(data().m_nWin, 1);
    EXPECT_EQ(DBManager::Instance().GetBattleData().m_nBattleServerTime, 0);
}

TEST_F(UserRulesTest, ALeftRatingBattleIsLostAndALeftFriendBattleIsNothing) {
    // Both rows start from a rating of 1000. The lost rating battle takes 30 and adds one loss;
    // the friend battle must leave both as they were.
    const struct {
        const char* name;
        BATTLE_TYPE type;
        int32_t rating;
        int64_t losses;
    } cases[] = {
        {"a rating battle is lost", BATTLE_TYPE::RATING, 970, 1},
        {"a friend battle changes no rating or record", BATTLE_TYPE::FRIEND, 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SignIn(DocMap{{"UserData", DocMap{{"Rating", 1000}, {"Tutorial", false}}}});
        // Set again for each row, because the previous one ended with the player outside the room.
        m_cStore.m_bMemberOfRoom = true;
        ASSERT_TRUE(Await(DBManager::Instance().BeginBattle("77", c.type, false)).ok());
        // The rejoin found no room: the player is no member of it any more.
        m_cStore.m_bMemberOfRoom = false;
        // FailReJoin takes no argument, so the manager is given the kind of battle beforehand.
        BattleManager::Instance().SetBattleType(c.type);
        BattleManager::Instance().FailReJoin();
        // FailReJoin hands back no operation to await, so two frames are run to let its outcome
        // reach the state.
        Frames(2);
        EXPECT_EQ(data().m_nRating, c.rating);
        EXPECT_EQ(data().m_nLose, c.losses);
        EXPECT_EQ(DBManager::Instance().GetBattleData().m_nBattleServerTime, 0) << "the record is cleared";
    }
}

}  // namespace
