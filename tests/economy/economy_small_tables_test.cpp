// Cases the shipped tables do not hold, on a small table set: a box priced in gold, a pack given
// for nothing, a level without its level-up row and a deal of no pieces.
#include <gtest/gtest.h>

#include <string>

#include "EconomyFixture.h"
#include "platform/engine/LogCapture.h"
#include "tables/TableFixture.h"

namespace {

// Puts a Shop table of four rows in place, loads it and makes a new player from it, then drives
// EconomyRules through prices and rows chosen for their edge cases. SetUp has to write the tables
// before loading them, and load them before creating the record. Apply works on the fixture's own
// record, so a test sets balances or levels there first and reads the outcome back from the same
// place.
class SmallTablesTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        m_tables["Shop"] = R"([
            {"id": 51001, "producttype": 1, "buytype": "free", "buyprice": 0, "icon": "F", "value": 0,
             "reward": ["gold", 10, 20]},
            {"id": 52001, "producttype": 2, "buytype": "gold", "buyprice": 0, "icon": "D", "value": 0,
             "reward": ["crystal", 3, 3]},
            {"id": 53001, "producttype": 3, "buytype": "gold", "buyprice": 500, "icon": "B", "value": 0,
             "reward": ["crystal", 1, 1]},
            {"id": 55001, "producttype": 5, "buytype": "free", "buyprice": 900, "icon": "G", "value": 0,
             "reward": ["gold", 7, 7]}])";
        WriteAll();
        ASSERT_TRUE(m_cTables.Load(m_folder, LANGUAGE_TYPE::ENG));
        m_cRecord = PlayerRecord::NewPlayer(m_cTables, m_cRandom, "player-1", 20270103);
    }
    EconomyRules::Result Apply(const sv::PlayerOperation& operation) {
        // The clock stands on the day the record was created for, so no daily reset runs ahead of
        // the operation.
        return m_cRules.Apply(m_cRecord, operation, ClockAt(20270103), true);
    }

    TableManager m_cTables;
    RandomSource m_cRandom{3};
    EconomyRules m_cRules{m_cTables, m_cRandom};
    PlayerRecord m_cRecord;
};

TEST_F(SmallTablesTest, ABoxPricedInGoldIsPaidInGold) {
    sv::PlayerOperation buy;
    buy.mutable_buy_royal_box()->set_shop_id(53001);
    // One gold short of the price of 500 is refused; exactly 500 is accepted and leaves 0.
    // Starting from no crystals, the 1 counted at the end can only be the box's reward.
    m_cRecord.m_nGold = 499;
    m_cRecord.m_nCrystal = 0;
    EXPECT_EQ(Apply(buy).m_nCode, sv::INSUFFICIENT_FUNDS);
    m_cRecord.m_nGold = 500;
    ASSERT_TRUE(Apply(buy).ok());
    EXPECT_EQ(m_cRecord.m_nGold, 0);
    EXPECT_EQ(m_cRecord.m_nCrystal, 1);
}

TEST_F(SmallTablesTest, AProductGivenForNothingChargesNothing) {
    sv::PlayerOperation buy;
    buy.mutable_buy_gold_pack()->set_shop_id(55001);
    // Row 55001 still carries a buyprice of 900, so an empty purse gets through only because the
    // buytype is free. The 7 gold afterwards is the reward, with nothing taken off.
    m_cRecord.m_nGold = 0;
    m_cRecord.m_nCrystal = 0;
    ASSERT_TRUE(Apply(buy).ok());
    EXPECT_EQ(m_cRecord.m_nGold, 7);
    EXPECT_EQ(m_cRecord.m_nCrystal, 0);
}

TEST_F(SmallTablesTest, ALevelWithoutItsLevelUpRowIsRefused) {
    m_cRecord.FindCard(10001)->m_nLevel = 2;
    m_cRecord.FindCard(10001)->m_nQuantity = 1000;
    sv::PlayerOperation level;
    level.mutable_level_up_card()->set_card_id(10001);
    LogCapture log;
    // Taken after the level and pieces are set, so the comparison at the end covers just what the
    // refused operation might have changed.
    const DocMap before = m_cRecord.Write();
    const EconomyRules::Result refused = Apply(level);
    EXPECT_EQ(refused.m_nCode, sv::OPERATION_REFUSED);
    EXPECT_EQ(refused.m_strRefusal, "the tables have no level-up step for card 10001 at level 2");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TableLevelUP Null RarityType: COMMON, Level: 2"));
    EXPECT_TRUE(m_cRecord.Write() == before);
}

TEST_F(SmallTablesTest, ADealOfNoPiecesHasNoGoldPrice) {
    LogCapture log;
    EXPECT_EQ(m_cRules.OfferPrice({52001, TableRewardInfo{REWARD_TYPE::CRYSTAL, 0, 3, 3, 0}, false}), 0);
    EXPECT_EQ(
        log.Messages(LogLevel::Error),
        (std::vector<std::string>{"EconomyRules: daily offer 52001 gives CRYSTAL, which has no gold price"}));
}

}  // namespace
