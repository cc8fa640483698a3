/*
 * Checks how reward lists are parsed and rolled, and how the level-up, shop and battle result
 * tables answer lookups. Parse turns a piece of JSON into a TableReward, and Entries flattens its
 * list so that it can be compared with expected values. GachaReward takes the ids of rarity pieces
 * from the pools in TableManager::Instance(), so the tests that roll call LoadAll first. Rolls
 * draw from the shared random generator; tests that predict a result seed it with
 * Random::InitState, take the draws by hand, then seed it again before the roll. Errors are
 * checked either as logged messages, through LogCapture, or as load errors, through ErrorOf.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "TableFixture.h"
#include "tables/TableError.h"
#include "tables/TableLevelUP.h"
#include "tables/TableReward.h"
#include "tables/TableShop.h"

namespace {

using TableEconomyTest = TableFixture;

// The text is spliced in as raw JSON, so a caller can pass an array, a quoted string holding an
// array, or a wrong kind of value. The file name and the id given here come back in the expected
// messages as "Shop.txt row 1 (id 1)".
TableReward Parse(const std::string& reward) {
    TableFile file = TableFile::Parse("Shop.txt", R"([{"id": 1, "reward": )" + reward + "}]");
    TableReward out;
    out.ParseReward(file.Rows()[0]);
    return out;
}

// Flat copy of the compared fields of a TableRewardInfo. The expected lists fill it by position,
// so the order type, value, min, max, rate must stay.
struct Entry {
    REWARD_TYPE type;
    int32_t value, min, max, rate;
};

std::vector<Entry> Entries(const std::vector<TableRewardInfo>& list) {
    std::vector<Entry> out;
    for (const TableRewardInfo& i : list) {
        out.push_back({i.m_eRewardType, i.m_nValue, i.m_nMin, i.m_nMax, i.m_nRate});
    }
    return out;
}

// Comparing two vectors of Entry finds this operator through the namespace of Entry, so it has to
// stay in the same namespace.
bool operator==(const Entry& a, const Entry& b) {
    return a.type == b.type && a.value == b.value && a.min == b.min && a.max == b.max && a.rate == b.rate;
}

// Gold and crystal take three elements (name, min, max) and leave the value at 0. The piece types
// take four, with an id or rarity before the amounts, and puzzle_rarity_random takes a fifth, its
// rate. Rates that add up to 80 instead of 100 log an error but keep their entries. An unknown
// name is logged and read in the four-element layout as CHAR_PUZZLE_ID; "diamond" is the fourth
// element, counted from 1.
TEST_F(TableEconomyTest, EachRewardTypeReadsItsOwnLayout) {
    struct Case {
        const char* reward;
        std::vector<Entry> entries;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {R"(["gold", 50, 100])", {{REWARD_TYPE::GOLD, 0, 50, 100, 0}}, {}},
        {R"(["crystal", 3, 3, "char_puzzle_id", 40001, 1, 2])",
         {{REWARD_TYPE::CRYSTAL, 0, 3, 3, 0}, {REWARD_TYPE::CHAR_PUZZLE_ID, 40001, 1, 2, 0}},
         {}},
        {R"("[\"card_puzzle_id\", 10001, 4, 5, \"puzzle_rarity\", 2, 1, 3]")",
         {{REWARD_TYPE::CARD_PUZZLE_ID, 10001, 4, 5, 0}, {REWARD_TYPE::PUZZLE_RARITY, 2, 1, 3, 0}},
         {}},
        {R"(["gold", 50, 100, "puzzle_rarity_random", 0, 2, 3, 70, "puzzle_rarity_random", 1, 1, 1, 30])",
         {{REWARD_TYPE::GOLD, 0, 50, 100, 0},
          {REWARD_TYPE::PUZZLE_RARITY_RANDOM, 0, 2, 3, 70},
          {REWARD_TYPE::PUZZLE_RARITY_RANDOM, 1, 1, 1, 30}},
         {}},
        {R"(["puzzle_rarity_random", 0, 1, 1, 50, "puzzle_rarity_random", 1, 1, 1, 30])",
         {{REWARD_TYPE::PUZZLE_RARITY_RANDOM, 0, 1, 1, 50}, {REWARD_TYPE::PUZZLE_RARITY_RANDOM, 1, 1, 1, 30}},
         {"reward error(nRandomRate)"}},
        {R"(["gold", 1, 1, "diamond", 7, 1, 2])",
         {{REWARD_TYPE::GOLD, 0, 1, 1, 0}, {REWARD_TYPE::CHAR_PUZZLE_ID, 7, 1, 2, 0}},
         {"reward error(Index: 4)"}},
        {R"([])", {}, {}},
    };
    for (const Case& c : cases) {
        // Made anew for each case and before the parse, so it holds the messages of this case
        // alone. For a valid reward the empty expected list also proves that nothing was logged.
        LogCapture log;
        TableReward reward = Parse(c.reward);
        EXPECT_TRUE(Entries(reward.m_listRewardInfo) == c.entries) << c.reward;
        EXPECT_EQ(log.Messages(LogLevel::Error), c.errors) << c.reward;
    }
}

// Unlike an unknown name or a wrong rate sum, a missing or mistyped element stops the parse.
// Elements are counted from 1 in the messages: ["gold", 50] has its name and min, so the missing
// max is element 3. A number written as text, such as "40001", is not converted.
TEST_F(TableEconomyTest, ARewardTooShortForItsEntriesIsALoadError) {
    struct Case {
        const char* reward;
        const char* message;
    };
    const Case cases[] = {
        {R"(["gold", 50])", "Shop.txt row 1 (id 1): key \"reward\" ends before element 3"},
        {R"(["puzzle_rarity_random", 0, 1, 2])",
         "Shop.txt row 1 (id 1): key \"reward\" ends before element 5"},
        {R"(["char_puzzle_id", "40001", 1, 2])",
         "Shop.txt row 1 (id 1): key \"reward\" element 2 is not a 32-bit integer"},
        {R"({"gold": 5})", "Shop.txt row 1 (id 1): key \"reward\" is not an array (nor a text holding one)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { Parse(c.reward); }), c.message);
    }
}

// Equal ends are written as one number, different ends as "min~max".
TEST_F(TableEconomyTest, TheRangeTextAndDrawIncludeBothEnds) {
    TableReward reward = Parse(R"(["gold", 100, 100, "gold", 50, 100, "crystal", 1, 3])");
    EXPECT_EQ(reward.m_listRewardInfo[0].m_strMinMax(), "100");
    EXPECT_EQ(reward.m_listRewardInfo[1].m_strMinMax(), "50~100");
    std::set<int32_t> seen;
    // With three equally likely amounts, the chance that 200 draws miss one of them is about 3 *
    // (2/3)^200, so the check does not hang on the seed.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(reward.m_listRewardInfo[0].m_nRandomMinMax(Random::Shared()), 100);
        seen.insert(reward.m_listRewardInfo[2].m_nRandomMinMax(Random::Shared()));
    }
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3}));
}

// The first draw of a roll picks the random group's entry; replaying the seed predicts it.
TEST_F(TableEconomyTest, TheRandomGroupGivesTheEntryWhoseRateBandHoldsTheDraw) {
    LoadAll();
    // Entry i of each group gives the fixed amount i + 1, so the amount in the roll tells which
    // entry was drawn.
    struct Case {
        const char* reward;
        std::vector<int> bandEnds;  // running sums of the rates
    };
    const Case cases[] = {
        {R"(["puzzle_rarity_random", 0, 1, 1, 70, "puzzle_rarity_random", 1, 2, 2, 30])", {70, 100}},
        {R"(["puzzle_rarity_random", 0, 1, 1, 50, "puzzle_rarity_random", 1, 2, 2, 30])", {50, 80}},
    };
    for (const Case& c : cases) {
        TableReward reward = Parse(c.reward);
        std::set<int> outcomes;
        for (uint64_t seed = 0; seed < 400; ++seed) {
            // The first draw is read ahead, then the same seed is set again so that the roll
            // starts from that very draw. Without the second InitState the roll would go on from
            // the next one.
            Random::InitState(seed);
            int32_t r = Random::Range(0, 100);
            Random::InitState(seed);
            std::vector<TableRewardInfo> roll =
                reward.GachaReward(TableManager::Instance(), Random::Shared());
            int expected = 0;  // amount of the entry that should be drawn; 0 for none
            // Takes the first band whose end lies above r. With ends 70 and 100, r = 75 fails 75 <
            // 70 and passes 75 < 100, so the second entry is expected. With ends 50 and 80, r = 85
            // passes neither, and the roll must be empty.
            for (size_t i = 0; i < c.bandEnds.size() && expected == 0; ++i) {
                if (r < c.bandEnds[i]) {
                    expected = static_cast<int>(i) + 1;
                }
            }
            if (expected == 0) {
                EXPECT_TRUE(roll.empty()) << c.reward << " r=" << r;
            } else {
                ASSERT_EQ(roll.size(), 1u) << c.reward << " r=" << r;
                EXPECT_EQ(roll[0].m_nMax, expected) << c.reward << " r=" << r;
            }
            outcomes.insert(expected);
        }
        // Shows that the seeds reached each possible outcome: amounts 1 and 2 when the rates fill
        // 100, and also the empty roll when they stop at 80.
        EXPECT_EQ(outcomes.size(), c.bandEnds.back() == 100 ? 2u : 3u) << c.reward;
    }
}

// The winner of the random group comes first in the roll although it stands third in the row, and
// it stays even with amount 0. The other entries follow in row order, without gold and
// card_puzzle_id, whose amounts are 0, which leaves three of five.
TEST_F(TableEconomyTest, ARollKeepsOrderAndDropsOnlyNonRandomAmountsOfZero) {
    LoadAll();
    TableReward reward = Parse(
        R"(["gold", 0, 0, "crystal", 2, 2, "puzzle_rarity_random", 0, 0, 0, 100, "char_puzzle_id", 40001, 3, 3,
            "card_puzzle_id", 10001, 0, 0])");
    std::vector<TableRewardInfo> roll = reward.GachaReward(TableManager::Instance(), Random::Shared());
    ASSERT_EQ(roll.size(), 3u);
    // The group entry names a rarity, which the roll turns into a concrete piece. No seed is set
    // here, so either kind is right.
    EXPECT_TRUE(roll[0].m_eRewardType == REWARD_TYPE::CHAR_PUZZLE_ID ||
                roll[0].m_eRewardType == REWARD_TYPE::CARD_PUZZLE_ID);
    EXPECT_EQ(roll[0].m_nMax, 0);
    EXPECT_TRUE(Entries({roll[1], roll[2]}) ==
                (std::vector<Entry>{{REWARD_TYPE::CRYSTAL, 0, 2, 2, 0},
                                    {REWARD_TYPE::CHAR_PUZZLE_ID, 40001, 3, 3, 0}}));
    // The parsed entries are untouched by a roll.
    EXPECT_EQ(reward.m_listRewardInfo.size(), 5u);
    EXPECT_EQ(reward.m_listRewardInfo[2].m_eRewardType, REWARD_TYPE::PUZZLE_RARITY_RANDOM);
}

// Draw order of a rarity piece: the group draw, then character or card (below 20: character),
// then the position in the pool, then the amount.
TEST_F(TableEconomyTest, ARarityPieceIsACharacterOneTimeInFiveAndComesFromThePool) {
    LoadAll();
    TableReward reward = Parse(R"(["puzzle_rarity", 1, 2, 4])");
    std::set<REWARD_TYPE> kinds;
    for (uint64_t seed = 0; seed < 200; ++seed) {
        Random::InitState(seed);
        // The roll makes the group draw even when the reward has no random group. Leaving this
        // call out would shift the prediction below by one draw.
        Random::Range(0, 100);
        bool character = Random::Range(0, 100) < 20;
        Random::InitState(seed);
        std::vector<TableRewardInfo> roll = reward.GachaReward(TableManager::Instance(), Random::Shared());
        ASSERT_EQ(roll.size(), 1u);
        EXPECT_EQ(roll[0].m_eRewardType,
                  character ? REWARD_TYPE::CHAR_PUZZLE_ID : REWARD_TYPE::CARD_PUZZLE_ID);
        // The rare pools of the fixture: character 41001, card 31001.
        EXPECT_EQ(roll[0].m_nValue, character ? 41001 : 31001);
        EXPECT_GE(roll[0].m_nMax, 2);
        EXPECT_LE(roll[0].m_nMax, 4);
        // In a rolled entry both ends hold the amount drawn, which is why other tests read the
        // amount from m_nMax alone.
        EXPECT_EQ(roll[0].m_nMin, roll[0].m_nMax);
        kinds.insert(roll[0].m_eRewardType);
    }
    // Guards against a run of seeds that shows one kind only and leaves the other branch untested.
    EXPECT_EQ(kinds.size(), 2u);
}

// The fixture has no legend characters or cards: a legend piece has nothing to give.
TEST_F(TableEconomyTest, APieceOfARarityWithoutPoolIsDroppedNotGivenAsIdMinusOne) {
    LoadAll();
    // Rarity 3 is LEGEND. It is asked for once through the random group and once directly, so both
    // paths meet the empty pool, while the gold behind them must still be given.
    TableReward reward =
        Parse(R"(["puzzle_rarity_random", 3, 1, 1, 100, "puzzle_rarity", 3, 2, 2, "gold", 5, 5])");
    for (uint64_t seed = 0; seed < 20; ++seed) {
        Random::InitState(seed);
        LogCapture log;
        std::vector<TableRewardInfo> roll = reward.GachaReward(TableManager::Instance(), Random::Shared());
        EXPECT_TRUE(Entries(roll) == (std::vector<Entry>{{REWARD_TYPE::GOLD, 0, 5, 5, 0}}))
            << "seed " << seed;
        std::vector<std::string> dropped;
        // Counts the lines about dropped entries only, so other errors logged during the same roll
        // do not disturb the number.
        for (const std::string& line : log.Messages(LogLevel::Error)) {
            if (line.find("entry dropped") != std::string::npos) {
                dropped.push_back(line);
            }
        }
        ASSERT_EQ(dropped.size(), 2u) << "seed " << seed;
        // The character-or-card draw is made before the pool turns out to be empty, so the seed
        // decides which of the two messages appears.
        EXPECT_TRUE(dropped[0] == "TableReward: no character piece of rarity LEGEND to give; entry dropped" ||
                    dropped[0] == "TableReward: no card piece of rarity LEGEND to give; entry dropped")
            << dropped[0];
    }
}

// The second argument is a position counted from 0 within the list of a rarity. The fixture gives
// each rarity two rows, so 1 is the last valid position and 2 is just past the end. A position out
// of range and a rarity without a list both return null and log an error, with different texts.
TEST_F(TableEconomyTest, LevelUpCostsAreLookedUpByPositionWithinTheList) {
    TableLevelUP table;
    table.Init(Rows(m_tables["LevelUP"]));
    // Started after Init, so the messages compared at the end come from the lookups alone.
    LogCapture log;
    ASSERT_NE(table.GetLevelUPInfo(RARITY_TYPE::COMMON, 0), nullptr);
    EXPECT_EQ(table.GetLevelUPInfo(RARITY_TYPE::COMMON, 0)->m_nQuantity, 1);
    EXPECT_EQ(table.GetLevelUPInfo(RARITY_TYPE::COMMON, 0)->m_nPrice, -1);
    EXPECT_EQ(table.GetLevelUPInfo(RARITY_TYPE::LEGEND, 1)->m_nQuantity, 8);
    EXPECT_EQ(table.GetLevelUPInfo(RARITY_TYPE::EPIC, 1)->m_nPrice, 70);
    EXPECT_EQ(table.GetLevelUPInfo(RARITY_TYPE::RARE, 1)->m_nLevel, 1);
    EXPECT_EQ(table.GetLevelUPInfo(RARITY_TYPE::RARE, 2), nullptr);
    EXPECT_EQ(table.GetLevelUPInfo(RARITY_TYPE::RARE, -1), nullptr);
    EXPECT_EQ(table.GetLevelUPInfo(RARITY_TYPE::MAX, 0), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"TableLevelUP Null RarityType: RARE, Level: 2",
                                        "TableLevelUP Null RarityType: RARE, Level: -1",
                                        "TableLevelUP Null Key: MAX"}));
}

// Products are grouped by type, and lookup by id works across the groups. An unknown buytype is
// logged and the row is kept as FREE. A product type without rows gives an empty list and logs
// nothing, whereas NONE gives null and an error, so callers must tell the two apart.
TEST_F(TableEconomyTest, ShopProductsAreListedByTypeAndFoundByIdWhateverTheirType) {
    TableShop table;
    // Has to exist before Init, because the buytype error is logged while the rows are read.
    LogCapture log;
    table.Init(Rows(R"([
        {"id": 53001, "producttype": 3, "buytype": "crystal", "buyprice": 100, "icon": "Box", "value": 7,
         "reward": ["gold", 1, 2]},
        {"id": 51001, "producttype": 1, "buytype": "free", "buyprice": 0, "icon": "F", "value": 0,
         "reward": ["gold", 1, 2]},
        {"id": 51002, "producttype": 1, "buytype": "coupon", "buyprice": 5, "icon": "F2", "value": 0,
         "reward": ["crystal", 1, 1]}])"));
    const std::vector<TableShopInfo>* free = table.GetShopList(PRODUCT_TYPE::DAILY_FREE);
    ASSERT_NE(free, nullptr);
    ASSERT_EQ(free->size(), 2u);
    EXPECT_EQ((*free)[0].m_nID, 51001);
    EXPECT_EQ((*free)[1].m_eBuyType, BUY_TYPE::FREE);
    EXPECT_TRUE(table.GetShopList(PRODUCT_TYPE::GOLD)->empty());
    const TableShopInfo* box = table.GetShopInfo(53001);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_eBuyType, BUY_TYPE::CRYSTAL);
    EXPECT_EQ(box->m_nBuyPrice, 100);
    EXPECT_EQ(box->m_nValue, 7);
    EXPECT_EQ(box->m_cReward.m_listRewardInfo.size(), 1u);
    EXPECT_EQ(table.GetShopInfo(1), nullptr);
    EXPECT_EQ(table.GetShopList(PRODUCT_TYPE::NONE), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Shop 데이블 buytype error(ID: 51002)", "TableShop Type, ID Null: 1",
                                        "TableShop Null Key: NONE"}));
}

// These faults stop the load, unlike the unknown buytype above. The second case repeats the id
// under another product type, which shows that ids must be unique over the whole shop and not just
// within one type.
TEST_F(TableEconomyTest, AShopRowOfNoProductTypeOrARepeatedIdIsALoadError) {
    // Serves as a printf format with one %d for the product type, so a percent sign added to the
    // text would have to be doubled.
    const char* row = R"({"id": 51001, "producttype": %d, "buytype": "free", "buyprice": 0, "icon": "F",
                          "value": 0, "reward": ["gold", 1, 2]})";
    auto make = [&](int type) {
        // The filled row is far shorter than 512 characters. A longer one would be cut off by
        // snprintf and end as broken JSON.
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, row, type);
        return std::string(buffer);
    };
    struct Case {
        std::string json;
        const char* message;
    };
    const Case cases[] = {
        {"[" + make(4) + "]", "fixture.json row 1 (id 51001): key \"producttype\" is no product type: 4"},
        {"[" + make(1) + "," + make(2) + "]", "fixture.json row 2 (id 51001): id 51001 is repeated"},
    };
    for (const Case& c : cases) {
        // A new table for each case, so the rows of one case have no bearing on the next.
        TableShop table;
        EXPECT_EQ(ErrorOf([&] { table.Init(Rows(c.json)); }), c.message);
    }
}

TEST_F(TableEconomyTest, ABattleRewardIsRolledForTheRatingClassGiven) {
    LoadAll();
    LogCapture log;
    std::vector<TableRewardInfo> roll = TableManager::Instance().GachaBattleResultReward(1, Random::Shared());
    EXPECT_TRUE(Entries(roll) ==
                (std::vector<Entry>{{REWARD_TYPE::GOLD, 0, 5, 5, 0}, {REWARD_TYPE::CRYSTAL, 0, 1, 1, 0}}));
    // The fixture holds rating class 1 alone. An unknown class gives an empty roll and a logged
    // error, not a failure.
    EXPECT_TRUE(TableManager::Instance().GachaBattleResultReward(2, Random::Shared()).empty());
    EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{"TableBattleResult Null Key: 2"}));
}

}  // namespace

namespace {

// The first seed whose first draws from 0 to 99 are `draws` (-1: any value).
uint64_t SeedWithDraws(const std::vector<int>& draws) {
    // A given pair of draws turns up in about one seed of 10,000 (100 * 100), so a million seeds
    // leave ample room. The search leaves the generator advanced, and the caller must seed it
    // again with the result.
    for (uint64_t seed = 0; seed < 1000000; ++seed) {
        Random::InitState(seed);
        bool match = true;
        for (int wanted : draws) {
            // The draw stands before the test for -1 on purpose: a place where any value will do
            // must still use up its draw, or the later places would be compared with the wrong
            // ones.
            if (Random::Range(0, 100) != wanted && wanted >= 0) {
                match = false;
                break;
            }
        }
        if (match) {
            return seed;
        }
    }
    // An ASSERT macro returns without a value and cannot be used in a function that returns one.
    // The failure is recorded here and the caller goes on with seed 0.
    ADD_FAILURE() << "no seed found";
    return 0;
}

// The edges of every rate band, and of the one-in-five share of character pieces, fall on the
// right side. Amounts tell the entries of a group apart (the first gives 1, the second 2).
TEST_F(TableEconomyTest, DrawsAtTheEdgesOfTheBandsPickTheRightEntry) {
    LoadAll();
    const std::string group7030 =
        R"(["puzzle_rarity_random", 0, 1, 1, 70, "puzzle_rarity_random", 1, 2, 2, 30])";
    const std::string group5030 =
        R"(["puzzle_rarity_random", 0, 1, 1, 50, "puzzle_rarity_random", 1, 2, 2, 30])";
    const std::string rarePiece = R"(["puzzle_rarity", 1, 2, 2])";
    // The fixture's pools: common cards 10001 and 20001, rare card 31001, rare character 41001.
    const std::set<int32_t> commonCards{10001, 20001}, rareCard{31001}, rareChar{41001};
    struct Case {
        // Refers to one of the strings above, as ids points to one of the sets, so those locals
        // must outlive the cases.
        const std::string& reward;
        std::vector<int> draws;  // the group draw, then the character-or-card draw
        REWARD_TYPE type;        // NONE: the roll gives nothing
        const std::set<int32_t>* ids;
        int32_t amount;
    };
    // Rates 70 and 30 cover draws 0 to 69 and 70 to 99. Rates 50 and 30 cover 0 to 49 and 50 to
    // 79, and from 80 on nothing is given, so those cases need no second draw. The second draw of
    // 50 keeps the group cases on the card side; the rarePiece cases leave the group draw open and
    // test 19 against 20.
    const Case cases[] = {
        {group7030, {0, 50}, REWARD_TYPE::CARD_PUZZLE_ID, &commonCards, 1},
        {group7030, {69, 50}, REWARD_TYPE::CARD_PUZZLE_ID, &commonCards, 1},
        {group7030, {70, 50}, REWARD_TYPE::CARD_PUZZLE_ID, &rareCard, 2},
        {group7030, {99, 50}, REWARD_TYPE::CARD_PUZZLE_ID, &rareCard, 2},
        {group5030, {49, 50}, REWARD_TYPE::CARD_PUZZLE_ID, &commonCards, 1},
        {group5030, {50, 50}, REWARD_TYPE::CARD_PUZZLE_ID, &rareCard, 2},
        {group5030, {79, 50}, REWARD_TYPE::CARD_PUZZLE_ID, &rareCard, 2},
        {group5030, {80}, REWARD_TYPE::NONE, nullptr, 0},
        {group5030, {99}, REWARD_TYPE::NONE, nullptr, 0},
        {rarePiece, {-1, 0}, REWARD_TYPE::CHAR_PUZZLE_ID, &rareChar, 2},
        {rarePiece, {-1, 19}, REWARD_TYPE::CHAR_PUZZLE_ID, &rareChar, 2},
        {rarePiece, {-1, 20}, REWARD_TYPE::CARD_PUZZLE_ID, &rareCard, 2},
        {rarePiece, {-1, 99}, REWARD_TYPE::CARD_PUZZLE_ID, &rareCard, 2},
    };
    for (const Case& c : cases) {
        TableReward reward = Parse(c.reward);
        Random::InitState(SeedWithDraws(c.draws));
        std::vector<TableRewardInfo> roll = reward.GachaReward(TableManager::Instance(), Random::Shared());
        // A case with a single draw shows -1 for the second one.
        SCOPED_TRACE(c.reward + " with draws " + std::to_string(c.draws[0]) + ", " +
                     std::to_string(c.draws.size() > 1 ? c.draws[1] : -1));
        if (c.type == REWARD_TYPE::NONE) {
            EXPECT_TRUE(roll.empty());
            // Must leave before the checks below, since ids is null for these cases.
            continue;
        }
        ASSERT_EQ(roll.size(), 1u);
        EXPECT_EQ(roll[0].m_eRewardType, c.type);
        EXPECT_TRUE(c.ids->count(roll[0].m_nValue)) << roll[0].m_nValue;
        EXPECT_EQ(roll[0].m_nMax, c.amount);
    }
}

// A piece is drawn as: character or card, then its place in the pool, then its amount.
TEST_F(TableEconomyTest, APieceDrawsItsPoolPlaceBeforeItsAmount) {
    LoadAll();
    TableReward reward = Parse(R"(["puzzle_rarity", 0, 1, 9])");
    // Indexed by the place drawn, so the ids must stand in the same order as in the common card
    // pool.
    const int32_t commonCards[] = {10001, 20001};
    int orderMatters = 0;
    for (uint64_t seed = 0; seed < 100; ++seed) {
        Random::InitState(seed);
        Random::Range(0, 100);  // the group draw, with no group to pick from
        if (Random::Range(0, 100) < 20) {
            continue;  // a character piece: the common character pool has one id and needs no draw
        }
        // Range leaves out its upper end and gives 0 or 1 here, while RangeInclusive can give 9
        // itself.
        int32_t place = Random::Range(0, 2);
        int32_t amount = Random::RangeInclusive(1, 9);
        // Replays the seed with the two draws swapped and counts the seeds where that changes the
        // result. If none did, the checks below would pass for either order and prove nothing.
        Random::InitState(seed);
        Random::Range(0, 100);
        Random::Range(0, 100);
        int32_t amountFirst = Random::RangeInclusive(1, 9);
        int32_t placeSecond = Random::Range(0, 2);
        orderMatters += placeSecond != place || amountFirst != amount;

        Random::InitState(seed);
        std::vector<TableRewardInfo> roll = reward.GachaReward(TableManager::Instance(), Random::Shared());
        ASSERT_EQ(roll.size(), 1u);
        EXPECT_EQ(roll[0].m_eRewardType, REWARD_TYPE::CARD_PUZZLE_ID) << "seed " << seed;
        EXPECT_EQ(roll[0].m_nValue, commonCards[place]) << "seed " << seed;
        EXPECT_EQ(roll[0].m_nMax, amount) << "seed " << seed;
    }
    EXPECT_GT(orderMatters, 0) << "the seeds do not tell the two orders apart";
}

// A plain puzzle_rarity of amount 0 is dropped like gold or crystal, which can leave the roll
// empty. The same piece drawn through the random group stays. A rate of 100 makes that group
// certain to give, so no seed is needed.
TEST_F(TableEconomyTest, OnlyTheRandomGroupKeepsAPieceOfAmountZero) {
    LoadAll();
    struct Case {
        const char* reward;
        std::vector<std::pair<REWARD_TYPE, int32_t>> roll;  // kind and amount; a piece is of either kind
    };
    const Case cases[] = {
        {R"(["puzzle_rarity", 0, 0, 0, "gold", 5, 5])", {{REWARD_TYPE::GOLD, 5}}},
        {R"(["crystal", 0, 0, "puzzle_rarity", 1, 0, 0])", {}},
        {R"(["puzzle_rarity_random", 1, 0, 0, 100, "crystal", 0, 0])", {{REWARD_TYPE::NONE, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<TableRewardInfo> roll =
            Parse(c.reward).GachaReward(TableManager::Instance(), Random::Shared());
        // Stops the test on a different size, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(roll.size(), c.roll.size()) << c.reward;
        for (size_t i = 0; i < roll.size(); ++i) {
            // NONE in a case stands for a piece of either kind, since the character-or-card draw
            // is left to chance here.
            if (c.roll[i].first == REWARD_TYPE::NONE) {
                EXPECT_TRUE(roll[i].m_eRewardType == REWARD_TYPE::CHAR_PUZZLE_ID ||
                            roll[i].m_eRewardType == REWARD_TYPE::CARD_PUZZLE_ID)
                    << c.reward;
            } else {
                EXPECT_EQ(roll[i].m_eRewardType, c.roll[i].first) << c.reward;
            }
            EXPECT_EQ(roll[i].m_nMax, c.roll[i].second) << c.reward;
        }
    }
}

}  // namespace
