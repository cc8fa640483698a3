// The player's operations as the host applies them: what each costs, what it refuses, and that a
// refusal leaves the record exactly as it was.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Random.h"

namespace {

using RulesTest = EconomyTest;

// A box of a won rating battle waits on the record.
void LeaveBox(PlayerRecord& record) {
    // The flag alone makes a box ready to open; no battle has to be begun or settled first.
    record.m_cBattle.m_bBox = true;
}

// An operation that costs `price` of something: one short it is refused with INSUFFICIENT_FUNDS and
// changes nothing; with exactly enough it applies and leaves none.
struct PriceCase {
    const char* name;
    sv::PlayerOperation operation;
    // Counted in whatever the case pays with: gold, crystals, keys, pieces or advertisement views.
    int64_t price;
    // It must set the amount, not add to it, since the test calls it twice on the same record.
    std::function<void(PlayerRecord&, int64_t)> fund;  // gives the record that much to pay with
    std::function<int64_t(const PlayerRecord&)> left;  // what is left to pay with
    std::function<void(const PlayerRecord&)> applied;  // what else the operation did
};

// Both attempts run on one record. The refusal has to leave it untouched, so funding it again with
// the full price supplies just the one unit that was missing.
TEST_F(RulesTest, EachPriceIsRefusedOneShortAndPaidWithExactlyEnough) {
    // Today's deal: 7 pieces of the rare card 21001, at 10 gold each.
    const auto gold = [](PlayerRecord& r, int64_t n) { r.m_nGold = n; };
    const auto goldLeft = [](const PlayerRecord& r) { return r.m_nGold; };
    const auto crystals = [](PlayerRecord& r, int64_t n) { r.m_nCrystal = n; };
    const auto crystalsLeft = [](const PlayerRecord& r) { return r.m_nCrystal; };
    // Opening a box takes its flag off the record, which is the sign that it was used up.
    const auto boxOpened = [](const PlayerRecord& r) { EXPECT_FALSE(r.m_cBattle.m_bBox); };
    // Level 1 of a common item to level 2 takes 2 pieces and 20 gold.
    const auto item = [](const PlayerRecord& r, bool isChar, int32_t id) {
        // Returns a copy of the entry for reading; the id must be one the record has, because the
        // pointer is not checked before it is followed.
        return *(isChar ? r.FindChar(id) : r.FindCard(id));
    };
    // A level-up has two prices, and byPieces picks the one under test while the other is held at
    // exactly enough. The inner lambdas capture by value because they live on in the returned case
    // after this call's parameters are gone.
    const auto levelUp = [&](bool isChar, int32_t id, bool byPieces) {
        return PriceCase{
            byPieces ? "level-up, pieces" : "level-up, gold",
            isChar ? LevelUpChar(id) : LevelUpCard(id),
            byPieces ? 2 : 20,
            [=](PlayerRecord& r, int64_t n) {
                (isChar ? r.FindChar(id) : r.FindCard(id))->m_nQuantity = byPieces ? n : 2;
                // With pieces under test the gold stays at the 20 needed, so a refusal can only be
                // about the pieces.
                r.m_nGold = byPieces ? 20 : n;
            },
            [=](const PlayerRecord& r) { return byPieces ? item(r, isChar, id).m_nQuantity : r.m_nGold; },
            [=](const PlayerRecord& r) {
                EXPECT_EQ(item(r, isChar, id).m_nLevel, 2);
                // Both variants end with no pieces, since each pays with exactly 2 in the
                // successful attempt.
                EXPECT_EQ(item(r, isChar, id).m_nQuantity, 0);
            }};
    };
    // The prices are written for the offers set in the loop below: the deal of 7 pieces at 10 gold
    // costs 70. Changing those offers means changing the price and the checks of the first row
    // too.
    const PriceCase cases[] = {
        {"daily deal", BuyDailyDeal(kDealRare), 70, gold, goldLeft,
         [](const PlayerRecord& r) {
             EXPECT_EQ(r.FindCard(21001)->m_nQuantity, 7);
             // Index 1 is the deal; SetOffers puts the free item at index 0.
             EXPECT_TRUE(r.m_listShop[1].m_bPurchased);
         }},
        {"royal box", BuyRoyalBox(kRoyalBox), 100, crystals, crystalsLeft,
         [](const PlayerRecord& r) { EXPECT_GE(r.m_nGold, 1000 + 300); }},
        {"gold pack", BuyGoldPack(kGoldPack), 50, crystals, crystalsLeft,
         [](const PlayerRecord& r) { EXPECT_EQ(r.m_nGold, 1000 + 1000); }},
        levelUp(false, 10001, false),
        levelUp(false, 10001, true),
        levelUp(true, 40001, false),
        levelUp(true, 40001, true),
        {"battle box for crystals", OpenBattleBox(sv::BOX_PAYMENT_CRYSTAL), EconomyRules::kBoxCrystalPrice,
         [](PlayerRecord& r, int64_t n) {
             // The box is put on the record in fund because a record without one is refused for
             // another reason than the price.
             LeaveBox(r);
             r.m_nCrystal = n;
         },
         crystalsLeft, boxOpened},
        {"battle box for a key", OpenBattleBox(sv::BOX_PAYMENT_KEY), 1,
         [](PlayerRecord& r, int64_t n) {
             LeaveBox(r);
             r.m_nGoldenKey = n;
         },
         [](const PlayerRecord& r) { return r.m_nGoldenKey; }, boxOpened},
        {"battle box for an advertisement", OpenBattleBox(sv::BOX_PAYMENT_ADVERTISEMENT), 1,
         [](PlayerRecord& r, int64_t n) {
             LeaveBox(r);
             r.m_nBattleRewardADCount = static_cast<int32_t>(n);
         },
         [](const PlayerRecord& r) { return r.m_nBattleRewardADCount; }, boxOpened},
        {"second nickname", Rename("Sparky"), EconomyRules::kRenameCost,
         [](PlayerRecord& r, int64_t n) {
             // A name must already be there, since the first nickname is free and would never be
             // short of crystals.
             r.m_strNickName = "First";
             r.m_nCrystal = n;
         },
         crystalsLeft, [](const PlayerRecord& r) { EXPECT_EQ(r.m_strNickName, "Sparky"); }},
        {"record reset", ResetRecord(), EconomyRules::kRecordResetCost,
         [](PlayerRecord& r, int64_t n) {
             // Non-zero counts make the reset visible; the 3 draws must survive it.
             r.m_nWin = 12;
             r.m_nLose = 8;
             r.m_nDraw = 3;
             r.m_nCrystal = n;
         },
         crystalsLeft,
         [](const PlayerRecord& r) {
             EXPECT_EQ(r.m_nWin, 0);
             EXPECT_EQ(r.m_nLose, 0);
             EXPECT_EQ(r.m_nDraw, 3);
         }},
    };
    for (const PriceCase& c : cases) {
        // The operation's text is added because the card and character level-ups share their names
        // and would look alike in a failure.
        SCOPED_TRACE(std::string(c.name) + " " + c.operation.ShortDebugString());
        m_cRecord = PlayerRecord::NewPlayer(m_cTables, m_cRandom, "player-1", kToday);
        // The offers are fixed here, after the record is replaced, since a new record brings its
        // own shop and would drop them.
        SetOffers(Reward(REWARD_TYPE::GOLD, 0, 300), Reward(REWARD_TYPE::CARD_PUZZLE_ID, 21001, 7));
        c.fund(m_cRecord, c.price - 1);
        // Taken after funding, so the comparison covers what the operation did and not what the
        // test set up.
        const DocMap before = m_cRecord.Write();
        const EconomyRules::Result shortBy1 = Apply(c.operation);
        EXPECT_EQ(shortBy1.m_nCode, sv::INSUFFICIENT_FUNDS) << shortBy1.m_strRefusal;
        EXPECT_FALSE(shortBy1.m_strRefusal.empty());
        EXPECT_TRUE(m_cRecord.Write() == before);

        c.fund(m_cRecord, c.price);
        const EconomyRules::Result paid = Apply(c.operation);
        ASSERT_TRUE(paid.ok()) << paid.m_strRefusal;
        EXPECT_TRUE(paid.m_strRefusal.empty());
        // Nothing left means the full price was charged and no more.
        EXPECT_EQ(c.left(m_cRecord), 0);
        c.applied(m_cRecord);
    }
}

TEST_F(RulesTest, ARefusalSaysWhatWasShort) {
    // 10 pieces at 10 gold make the price 100, so 99 is one short.
    SetOffers(Reward(REWARD_TYPE::GOLD, 0, 300), Reward(REWARD_TYPE::CARD_PUZZLE_ID, 21001, 10));
    m_cRecord.m_nGold = 99;
    // The whole sentence is compared, so a change of wording in the rules must be made here as
    // well.
    EXPECT_EQ(Apply(BuyDailyDeal(kDealRare)).m_strRefusal,
              "gold 99 is less than the price 100 of daily deal " + std::to_string(kDealRare));
}

struct RefusalCase {
    const char* name;
    // Runs after the new record and the offers are in place, so it can change either of them.
    std::function<void(PlayerRecord&)> setup;
    sv::PlayerOperation operation;
    int32_t code;
    // Defaults to a player inside the room; a case gives it only to test the opposite.
    bool bMember = true;
};

// Where a case could also fail for lack of funds, it starts from a rich record, so the refusal
// must come from the fault the case names. Requests that make no sense in themselves answer
// INVALID_OPERATION, while sensible ones that the record's present state rules out answer
// OPERATION_REFUSED or NOT_ALLOWED_IN_STATE.
TEST_F(RulesTest, WrongItemsProductsAndStatesAreRefusedLeavingTheRecordAsItWas) {
    const auto none = [](PlayerRecord&) {};
    const auto rich = [](PlayerRecord& r) {
        r.m_nGold = r.m_nCrystal = 1000000000;
        r.m_nGoldenKey = 3;
        r.FindCard(10001)->m_nQuantity = 1000000;
    };
    const auto ratingBattle = [](PlayerRecord& r) {
        // Begun 10 seconds ago, well inside the rejoin time, so for a member of the room the
        // battle is still on.
        r.m_cBattle.m_nStartTime = ClockAt(EconomyTest::kToday).Seconds() - 10;
        r.m_cBattle.m_eBattleType = BATTLE_TYPE::RATING;
        r.m_cBattle.m_strRoomName = "1234";
        r.m_cBattle.m_nEnemyRating = 1000;
    };
    // No action is set, as when a request arrives empty.
    sv::PlayerOperation nothing;
    sv::PlayerOperation create;
    // Calling the mutable accessor is enough to select the action, even with no field filled in.
    create.mutable_create_player();
    const RefusalCase cases[] = {
        {"no action", none, nothing, sv::INVALID_OPERATION},
        {"CreatePlayer is the host's", none, create, sv::INVALID_OPERATION},
        {"a deal taken as the free item", rich, TakeDailyItem(kDealRare), sv::INVALID_OPERATION},
        {"the free item bought as a deal", rich, BuyDailyDeal(kFreeGold), sv::INVALID_OPERATION},
        {"a gold pack bought as a royal box", rich, BuyRoyalBox(kGoldPack), sv::INVALID_OPERATION},
        {"a royal box bought as a gold pack", rich, BuyGoldPack(kRoyalBox), sv::INVALID_OPERATION},
        {"a product the shop lacks", rich, BuyRoyalBox(99999), sv::INVALID_OPERATION},
        {"a free item that is not today's", rich, TakeDailyItem(kFreeCrystal), sv::OPERATION_REFUSED},
        {"a deal bought already",
         [&](PlayerRecord& r) {
             rich(r);
             // Only the purchased flag differs from a deal that could be bought.
             r.m_listShop[1].m_bPurchased = true;
         },
         BuyDailyDeal(kDealRare), sv::OPERATION_REFUSED},
        {"the free item taken already", [](PlayerRecord& r) { r.m_listShop[0].m_bPurchased = true; },
         TakeDailyItem(kFreeGold), sv::OPERATION_REFUSED},
        {"a card the tables lack", rich, LevelUpCard(99999), sv::INVALID_OPERATION},
        {"the normal attack", rich, LevelUpCard(GameDefine::m_nNormalAttackCardID), sv::INVALID_OPERATION},
        {"a card not owned",
         [&](PlayerRecord& r) {
             rich(r);
             // 9 pieces are one fewer than the 10 that unlock an item, so the card is not yet
             // owned.
             r.FindCard(11001)->m_nQuantity = 9;
         },
         LevelUpCard(11001), sv::OPERATION_REFUSED},
        {"a card at its top level",
         [&](PlayerRecord& r) {
             rich(r);
             // Level 11 is the top for this card; pieces and gold are plentiful, which leaves the
             // level as the only obstacle.
             r.FindCard(21001)->m_nLevel = 11;
             r.FindCard(21001)->m_nQuantity = 1000000;
         },
         LevelUpCard(21001), sv::OPERATION_REFUSED},
        {"a character at its top level",
         [&](PlayerRecord& r) {
             rich(r);
             // The top level depends on the item: it is 13 for this character and 11 for the card
             // above.
             r.FindChar(40001)->m_nLevel = 13;
             r.FindChar(40001)->m_nQuantity = 1000000;
         },
         LevelUpChar(40001), sv::OPERATION_REFUSED},
        {"a character not owned", rich, LevelUpChar(43002), sv::OPERATION_REFUSED},
        {"a box that is not there", rich, OpenBattleBox(sv::BOX_PAYMENT_CRYSTAL), sv::OPERATION_REFUSED},
        {"a box paid in no known way",
         [&](PlayerRecord& r) {
             rich(r);
             // With a box waiting and funds at hand, the unknown payment is all that is wrong.
             LeaveBox(r);
         },
         [] {
             sv::PlayerOperation op;
             // The cast produces a payment value that the rules have no case for.
             op.mutable_open_battle_box()->set_payment(static_cast<sv::BoxPayment>(7));
             return op;
         }(),
         sv::INVALID_OPERATION},
        {"a shop reset during the cool-down",
         [](PlayerRecord& r) { r.m_nShopResetADTime = ClockAt(EconomyTest::kToday).Seconds() - 21600; },
         ResetShopByAd(), sv::OPERATION_REFUSED},
        {"a nickname with a space", rich, Rename("ab cd"), sv::INVALID_OPERATION},
        {"a nickname too long", rich, Rename("abcdefghijklm"), sv::INVALID_OPERATION},
        {"the name it has", [](PlayerRecord& r) { r.m_strNickName = "Sparky"; }, Rename("Sparky"),
         sv::INVALID_OPERATION},
        {"a battle begun outside its room", none, BeginBattle("1234", BATTLE_TYPE::RATING, true),
         sv::NOT_ALLOWED_IN_STATE, false},
        {"a battle of no type", none, BeginBattle("1234", BATTLE_TYPE::NONE), sv::INVALID_OPERATION},
        {"a battle of no room", none, BeginBattle("", BATTLE_TYPE::FRIEND), sv::INVALID_OPERATION},
        {"a rating battle against a player without the enemy's rating", none,
         BeginBattle("1234", BATTLE_TYPE::RATING), sv::INVALID_OPERATION},
        {"a battle ended while it is on", ratingBattle, EndBattle(), sv::NOT_ALLOWED_IN_STATE},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_cRecord = PlayerRecord::NewPlayer(m_cTables, m_cRandom, "player-1", kToday);
        SetOffers(Reward(REWARD_TYPE::GOLD, 0, 300), Reward(REWARD_TYPE::CARD_PUZZLE_ID, 21001, 7));
        c.setup(m_cRecord);
        const DocMap before = m_cRecord.Write();
        const EconomyRules::Result result = Apply(c.operation, c.bMember);
        EXPECT_EQ(result.m_nCode, c.code) << result.m_strRefusal;
        EXPECT_FALSE(result.m_strRefusal.empty());
        // A refused operation must not report rewards, or a caller could show the player something
        // that was never granted.
        EXPECT_TRUE(result.m_listReward.empty());
        EXPECT_TRUE(m_cRecord.Write() == before);
    }
}

TEST_F(RulesTest, TheFreeItemIsTakenOnceForNothing) {
    SetOffers(Reward(REWARD_TYPE::GOLD, 0, 300), Reward(REWARD_TYPE::CARD_PUZZLE_ID, 21001, 7));
    // With no gold at all, the success below shows that nothing is charged, and the balance
    // afterwards is the reward alone.
    m_cRecord.m_nGold = 0;
    const EconomyRules::Result taken = Apply(TakeDailyItem(kFreeGold));
    ASSERT_TRUE(taken.ok()) << taken.m_strRefusal;
    EXPECT_EQ(m_cRecord.m_nGold, 300);
    EXPECT_TRUE(m_cRecord.m_listShop[0].m_bPurchased);
    ASSERT_EQ(taken.m_listReward.size(), 1u);
    EXPECT_EQ(taken.m_listReward[0].m_eRewardType, REWARD_TYPE::GOLD);
    // The granted amount is read from m_nMax, where Reward puts it.
    EXPECT_EQ(taken.m_listReward[0].m_nMax, 300);
    EXPECT_EQ(Apply(TakeDailyItem(kFreeGold)).m_nCode, sv::OPERATION_REFUSED);
    // The second attempt granted nothing more.
    EXPECT_EQ(m_cRecord.m_nGold, 300);
}

TEST_F(RulesTest, TenPiecesUnlockAnItemAndAnyMoreAreKept) {
    SetOffers(Reward(REWARD_TYPE::CHAR_PUZZLE_ID, 40002, 12), Reward(REWARD_TYPE::CARD_PUZZLE_ID, 21002, 7));
    // The operation finds its offer by the shop id, so the id SetOffers wrote is replaced to match
    // the request below.
    m_cRecord.m_listShop[0].m_nShopID = 51005;  // the free pieces of character 40002
    // 5 pieces held and 7 bought make 12, so the unlock counts both together and not just the new
    // ones.
    m_cRecord.FindCard(21002)->m_nQuantity = 5;
    ASSERT_TRUE(Apply(TakeDailyItem(51005)).ok());
    EXPECT_EQ(m_cRecord.FindChar(40002)->m_nLevel, 1);
    // 12 pieces less the 10 that unlock the character leave 2.
    EXPECT_EQ(m_cRecord.FindChar(40002)->m_nQuantity, 2);
    ASSERT_TRUE(Apply(BuyDailyDeal(kDealRare)).ok());
    EXPECT_EQ(m_cRecord.FindCard(21002)->m_nLevel, 1);
    EXPECT_EQ(m_cRecord.FindCard(21002)->m_nQuantity, 2);
}

TEST_F(RulesTest, GainsSaturateAtTheLargestValue) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    SetOffers(Reward(REWARD_TYPE::GOLD, 0, 300), Reward(REWARD_TYPE::CARD_PUZZLE_ID, 21001, 7));
    // There is room for 100 more while the reward is 300; a plain sum would overflow, which is
    // undefined for signed integers.
    m_cRecord.m_nGold = kMax - 100;
    ASSERT_TRUE(Apply(TakeDailyItem(kFreeGold)).ok());
    EXPECT_EQ(m_cRecord.m_nGold, kMax);
    m_cRecord.FindCard(21001)->m_nQuantity = kMax;
    ASSERT_TRUE(Apply(BuyDailyDeal(kDealRare)).ok());
    EXPECT_EQ(m_cRecord.FindCard(21001)->m_nQuantity, kMax);
    // The 70 gold is taken from the saturated balance as usual, so a balance at the maximum can
    // still be spent.
    EXPECT_EQ(m_cRecord.m_nGold, kMax - 70);
}

TEST_F(RulesTest, AKeyFromAFullStockStartsTheRefillClock) {
    struct Case {
        int64_t keys;
        int64_t keyTimeBefore;
        int64_t keyTimeAfter;  // -1: the clock's seconds
    };
    // A refill that began 100 seconds ago, different from both 0 and the present, so a restarted
    // clock would be noticed.
    const int64_t running = m_cClock.Seconds() - 100;
    // The refill time starts when the stock drops from full to below it, here from 5 to 4. From 4
    // to 3 it keeps running, since a restart would cost the player the 100 seconds already waited.
    // From 10 to 9 the stock is still above the maximum, so there is nothing to refill.
    const Case cases[] = {
        {5, 0, -1},             // the first of a full stock
        {4, running, running},  // one of a stock already refilling
        {10, 0, 0},             // a stock above the maximum stays full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        m_cRecord.m_nGoldenKey = c.keys;
        m_cRecord.m_nGoldenKeyTime = c.keyTimeBefore;
        // The record is shared by the rows and each opening uses up the box, so a new one is
        // needed every time.
        LeaveBox(m_cRecord);
        ASSERT_TRUE(Apply(OpenBattleBox(sv::BOX_PAYMENT_KEY)).ok());
        EXPECT_EQ(m_cRecord.m_nGoldenKey, c.keys - 1);
        EXPECT_EQ(m_cRecord.m_nGoldenKeyTime, c.keyTimeAfter < 0 ? m_cClock.Seconds() : c.keyTimeAfter);
    }
}

TEST_F(RulesTest, TheShopIsResetByAnAdvertisementOncePerCoolDown) {
    // Emptied so that the offers counted below must come from the reset.
    m_cRecord.m_listShop.clear();
    ASSERT_TRUE(Apply(ResetShopByAd()).ok());
    EXPECT_EQ(m_cRecord.m_nShopResetADTime, m_cClock.Seconds());
    // One free item and four daily deals.
    EXPECT_EQ(m_cRecord.m_listShop.size(), 5u);
    EXPECT_EQ(Apply(ResetShopByAd()).m_nCode, sv::OPERATION_REFUSED);
    // The cool-down runs out once 21600 seconds have passed; at 21600 it still runs.
    m_cClock = DayClock(m_cClock.UnixSeconds() + GameDefine::m_nShopResetADAddTime, 0);
    // The wait must be exceeded, not just reached, so one more second is needed below.
    EXPECT_EQ(Apply(ResetShopByAd()).m_nCode, sv::OPERATION_REFUSED);
    m_cClock = DayClock(m_cClock.UnixSeconds() + 1, 0);
    ASSERT_TRUE(Apply(ResetShopByAd()).ok());
    // The next cool-down counts from this reset, not from the end of the last one.
    EXPECT_EQ(m_cRecord.m_nShopResetADTime, m_cClock.Seconds());
}

// The host judges names by the rule of devices that are not Korean, which allows an underscore.
TEST_F(RulesTest, TheFirstNicknameIsFreeAndTheHostTakesAnyDevicesName) {
    // With no crystals, the first name can only be accepted if it costs nothing.
    m_cRecord.m_nCrystal = 0;
    ASSERT_TRUE(Apply(Rename("Spark한글")).ok());
    EXPECT_EQ(m_cRecord.m_strNickName, "Spark한글");
    // The answer is about funds and not an invalid name, so the underscore has passed the name
    // rule.
    EXPECT_EQ(Apply(Rename("ab_cd")).m_nCode, sv::INSUFFICIENT_FUNDS);
    m_cRecord.m_nCrystal = EconomyRules::kRenameCost;
    ASSERT_TRUE(Apply(Rename("ab_cd")).ok());
    EXPECT_EQ(m_cRecord.m_strNickName, "ab_cd");
}

TEST_F(RulesTest, TheTutorialEndsOnceAndEndingItAgainChangesNothing) {
    ASSERT_TRUE(Apply(EndTutorial()).ok());
    EXPECT_FALSE(m_cRecord.m_bTutorial);
    const DocMap after = m_cRecord.Write();
    // Ending it again succeeds instead of being refused, so a repeated request needs no special
    // handling.
    ASSERT_TRUE(Apply(EndTutorial()).ok());
    EXPECT_TRUE(m_cRecord.Write() == after);
}

// Rolls come from the tables and the stream the rules were given: nothing of the game's.
TEST_F(RulesTest, RollsUseTheGivenTablesAndStreamOnly) {
    // A copy of the shared stream in its present state, compared with the original at the end.
    RandomSource shared = Random::Shared();
    // Must exist before the first roll to catch the errors that rolling logs.
    LogCapture log;
    for (uint64_t seed = 0; seed < 50; ++seed) {
        // Two streams of one seed yield the same draws, so any difference between the two shops
        // would come from another source of chance.
        RandomSource first(seed), second(seed);
        const std::vector<PlayerRecord::Offer> a = EconomyRules(m_cTables, first).RollShop();
        const std::vector<PlayerRecord::Offer> b = EconomyRules(m_cTables, second).RollShop();
        EXPECT_TRUE(a == b);
        // Stops the test before the indexing below could run past the end.
        ASSERT_EQ(a.size(), 5u);
        EXPECT_EQ(m_cTables.GetShopInfo(a[0].m_nShopID)->m_eProductType, PRODUCT_TYPE::DAILY_FREE);
        for (size_t i = 1; i < a.size(); ++i) {
            // Slot 0 is the free item, so deal i stands at i - 1 in the table's list; the deals
            // keep the table's order.
            EXPECT_EQ(a[i].m_nShopID, (*m_cTables.GetShopList(PRODUCT_TYPE::DAILY_DEAL))[i - 1].m_nID);
            EXPECT_GT(a[i].m_cReward.m_nMax, 0);
        }
        EXPECT_FALSE(EconomyRules(m_cTables, first).RollBattleBox(1).empty());
    }
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
    // Had a roll drawn from the shared stream, it would have moved ahead of the copy and the next
    // values would differ.
    EXPECT_EQ(shared.NextBits(), Random::Shared().NextBits());
}

// The box's first gold becomes crystals (the class and 20) when the draw after the table's roll is
// below 5.
TEST_F(RulesTest, ABattleBoxGivesCrystalsForItsGoldOneTimeInTwenty) {
    constexpr int32_t kClass = 7;
    int crystals = 0;
    for (uint64_t seed = 0; seed < 400; ++seed) {
        // The second stream replays the first draw by draw: the table's roll, then the draw that
        // decides on crystals. An extra draw in the rules, or a changed order, would break the
        // match.
        RandomSource rolled(seed), replayed(seed);
        const std::vector<TableRewardInfo> box = EconomyRules(m_cTables, rolled).RollBattleBox(kClass);
        std::vector<TableRewardInfo> expected = m_cTables.GachaBattleResultReward(kClass, replayed);
        ASSERT_EQ(expected.size(), EconomyRules::kBattleBoxRewards);
        if (replayed.Range(0, 100) < EconomyRules::kCrystalChance) {
            ++crystals;
            // Taken by reference because the entry is replaced in place; its position in the box
            // stays the same.
            for (TableRewardInfo& reward : expected) {
                if (reward.m_eRewardType == REWARD_TYPE::GOLD) {
                    // For class 7 this is 7 + 20 = 27 crystals.
                    reward = Reward(REWARD_TYPE::CRYSTAL, 0, kClass + EconomyRules::kCrystalBonus);
                    // Stops at the first gold, so any later gold in the box stays gold.
                    break;
                }
            }
        }
        ASSERT_EQ(box.size(), expected.size()) << "seed " << seed;
        for (size_t i = 0; i < box.size(); ++i) {
            EXPECT_EQ(box[i].m_eRewardType, expected[i].m_eRewardType) << "seed " << seed;
            EXPECT_EQ(box[i].m_nValue, expected[i].m_nValue) << "seed " << seed;
            EXPECT_EQ(box[i].m_nMax, expected[i].m_nMax) << "seed " << seed;
        }
    }
    // One in twenty of 400 boxes is about 20. The bounds are loose, and since the seeds are fixed
    // the count is the same on every run.
    EXPECT_GT(crystals, 0);
    EXPECT_LT(crystals, 60);
}

TEST_F(RulesTest, TheOpenedBoxIsGrantedAndOpensOnce) {
    LeaveBox(m_cRecord);
    // Enough for two openings at the price of 50, so the second one can only be refused because
    // the box is gone.
    m_cRecord.m_nCrystal = 100;
    const int64_t gold = m_cRecord.m_nGold;
    const EconomyRules::Result opened = Apply(OpenBattleBox(sv::BOX_PAYMENT_CRYSTAL));
    ASSERT_TRUE(opened.ok());
    ASSERT_EQ(opened.m_listReward.size(), 2u);
    int64_t goldGiven = 0;
    for (const TableRewardInfo& reward : opened.m_listReward) {
        // Summed over the whole box, as more than one reward may be gold; other kinds add 0.
        goldGiven += reward.m_eRewardType == REWARD_TYPE::GOLD ? reward.m_nMax : 0;
    }
    EXPECT_EQ(m_cRecord.m_nGold, gold + goldGiven);
    EXPECT_EQ(Apply(OpenBattleBox(sv::BOX_PAYMENT_CRYSTAL)).m_nCode, sv::OPERATION_REFUSED);
    // One price was charged and the refused attempt cost nothing. Crystals from the box would
    // count here too, so the number depends on the fixture's seed.
    EXPECT_EQ(m_cRecord.m_nCrystal, 50);
}

// A daily deal's gold price: the unit price of the piece's rarity (1, 10, 100, 4000) times the
// amount, twice for character pieces; the free item costs nothing.
TEST_F(RulesTest, ADailyDealIsPricedByItsPiecesRarityAndAmount) {
    struct Case {
        int32_t shopID;
        TableRewardInfo reward;
        int64_t price;
    };
    // Character pieces cost double: 3 of a rare one are 3 × 10 × 2 = 60, and one of the dearest is
    // 4000 × 2 = 8000. The last row holds character pieces as well but costs 0, so being free goes
    // with the shop product and not with the reward.
    const Case cases[] = {
        {kDealCommon, Reward(REWARD_TYPE::CARD_PUZZLE_ID, 10003, 30), 30},
        {kDealRare, Reward(REWARD_TYPE::CARD_PUZZLE_ID, 21001, 7), 70},
        {52003, Reward(REWARD_TYPE::CARD_PUZZLE_ID, 32001, 3), 300},
        {52004, Reward(REWARD_TYPE::CARD_PUZZLE_ID, 33001, 1), 4000},
        {kDealRare, Reward(REWARD_TYPE::CHAR_PUZZLE_ID, 41001, 3), 60},
        {52004, Reward(REWARD_TYPE::CHAR_PUZZLE_ID, 43001, 1), 8000},
        {kFreeGold, Reward(REWARD_TYPE::GOLD, 0, 300), 0},
        {51005, Reward(REWARD_TYPE::CHAR_PUZZLE_ID, 40002, 4), 0},
    };
    for (const Case& c : cases) {
        // The price is worked out from the offer alone, so no record has to be prepared; the false
        // means not yet purchased.
        EXPECT_EQ(m_cRules.OfferPrice({c.shopID, c.reward, false}), c.price)
            << c.shopID << " " << c.reward.m_nValue;
    }
}

}  // namespace
