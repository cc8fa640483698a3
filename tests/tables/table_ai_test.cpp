/*
 * Checks how a computer opponent is put together from the tables: the AI row for a class, the
 * extra levels, the deck and the name. The first three tests feed rows straight to TableAI or
 * TableAICard; the other two load the whole set, because picking a deck joins the AI row with the
 * AICard table through the manager. Logged errors count as results here and are compared word for
 * word, so a LogCapture has to exist before the calls it watches.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "TableFixture.h"
#include "tables/TableAI.h"
#include "tables/TableAICard.h"

namespace {

using TableAITest = TableFixture;

// Band, extra levels and decks are pasted in as JSON, so a caller can pass [1] or the same list as
// a quoted text. The skilltime cell is such a text already.
std::string AIRow(int id, const std::string& band, const std::string& addLevel, const std::string& decks) {
    return R"({"id": )" + std::to_string(id) + R"(, "userlevel": )" + band + R"(, "addlevel": )" + addLevel +
           R"(, "skilltime": "[1.5, 3]", "graderate": [60, 30, 10], "aicardid": )" + decks + "}";
}

TEST_F(TableAITest, TheFirstRowInTableOrderWhoseBandHoldsTheClassIsChosen) {
    TableAI table;
    // Ids out of order: table order decides, not the id.
    table.Init(
        Rows("[" + AIRow(9, "[1, 5]", "[0, 0]", "[1]") + "," + AIRow(2, "[5, 10]", "[0, 0]", "[2]") + "]"));
    // Started after Init, so the list below holds messages of the lookups alone.
    LogCapture log;
    struct Case {
        int nClass;
        int id;
    };
    // Class 5 lies in both bands, whose ends are included, and goes to id 9 because that row comes
    // first. 11 and 0 lie outside both bands; -1 stands for the null row they get.
    const Case cases[] = {{1, 9}, {5, 9}, {6, 2}, {10, 2}, {11, -1}, {0, -1}};
    for (const Case& c : cases) {
        const TableAIInfo* row = table.GetAI(c.nClass);
        EXPECT_EQ(row ? row->m_nID : -1, c.id) << "class " << c.nClass;
    }
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"AI 테이블 레벨이 없음: 11", "AI 테이블 레벨이 없음: 0"}));
    const TableAIInfo* row = table.GetAI(1);
    // The text cell "[1.5, 3]" is read like an array, the minimum first.
    EXPECT_FLOAT_EQ(row->m_fSkillTimeMin, 1.5f);
    EXPECT_FLOAT_EQ(row->m_fSkillTimeMax, 3.0f);
    EXPECT_EQ(row->m_nGradeRate1, 60);
    EXPECT_EQ(row->m_nGradeRate2, 30);
    EXPECT_EQ(row->m_nGradeRate3, 10);
}

TEST_F(TableAITest, ExtraLevelsAreDrawnFromTheRangeBothEndsIncluded) {
    TableAI table;
    // Each band is one class wide, so GetAI(n) picks row n.
    table.Init(Rows("[" + AIRow(1, "[1, 1]", "[2, 2]", "[1]") + "," + AIRow(2, "[2, 2]", "[0, 3]", "[1]") +
                    "," + AIRow(3, "[3, 3]", "[4, 1]", "[1]") + "]"));
    RandomSource random;
    std::set<int32_t> fixed, range;
    // With even draws, the chance that 400 rounds miss one of the four values is about 4 *
    // (3/4)^400, far too small to make the test flaky.
    for (int i = 0; i < 400; ++i) {
        fixed.insert(table.GetAI(1)->GetAddLevelRandom(random));
        range.insert(table.GetAI(2)->GetAddLevelRandom(random));
    }
    EXPECT_EQ(fixed, (std::set<int32_t>{2}));
    EXPECT_EQ(range, (std::set<int32_t>{0, 1, 2, 3}));

    LogCapture log;
    // The range [4, 1] is the wrong way round: the error is logged with the row's id, yet the draw
    // still yields a level from 1 to 4.
    int32_t reversed = table.GetAI(3)->GetAddLevelRandom(random);
    EXPECT_GE(reversed, 1);
    EXPECT_LE(reversed, 4);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"AICard 레벨 셋팅 에러 AICard ID: 3"}));
}

TEST_F(TableAITest, ADeckKeepsTheFirstOfRepeatedCardsInColumnOrder) {
    TableAICard table;
    LogCapture log;
    // The capture is already running, so messages from reading the rows are kept along with those
    // of the lookups.
    table.Init(
        Rows(R"([{"id": 7, "c1": 10001, "c2": 10002, "c3": 10001, "c4": 10004, "c5": 20001, "c6": 21001,
                         "c7": 30002, "c8": 31001},
                        {"id": 8, "c1": 1, "c2": 2, "c3": 3, "c4": 4, "c5": 5, "c6": 6, "c7": 7, "c8": 8}])"));
    // c1 and c3 are both 10001; the later one is dropped and the rest keep their column order,
    // which leaves seven cards.
    EXPECT_EQ(table.GetAICard(7)->m_listCardID,
              (std::vector<int32_t>{10001, 10002, 10004, 20001, 21001, 30002, 31001}));
    EXPECT_EQ(table.GetAICard(8)->m_listCardID.size(), 8u);
    EXPECT_EQ(table.GetAICard(9), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"AICard 데이터 카드 중복 ID: 7", "TableAICardInfo Null Key: 9"}));
}

TEST_F(TableAITest, ADeckIsDrawnFromEveryIdOfTheRow) {
    // Class 3 falls to row 1, which lists three decks as a text, and class 15 to row 2, which has
    // deck 2 alone.
    m_tables["AI"] = "[" + AIRow(1, "[1, 10]", "[0, 0]", "\"[1, 2, 3]\"") + "," +
                     AIRow(2, "[11, 20]", "[0, 0]", "[2]") + "]";
    // The card ids 1 to 8 are not in the default Card table, and the load is expected to succeed
    // all the same.
    m_tables["AICard"] =
        R"([{"id": 1, "c1": 1, "c2": 2, "c3": 3, "c4": 4, "c5": 5, "c6": 6, "c7": 7, "c8": 8},
                             {"id": 2, "c1": 1, "c2": 2, "c3": 3, "c4": 4, "c5": 5, "c6": 6, "c7": 7, "c8": 8},
                             {"id": 3, "c1": 1, "c2": 2, "c3": 3, "c4": 4, "c5": 5, "c6": 6, "c7": 7, "c8": 8}])";
    LoadAll();
    TableManager& tables = TableManager::Instance();
    RandomSource random;
    std::set<int32_t> decks;
    for (int i = 0; i < 200; ++i) {
        decks.insert(tables.GetAICardInfo(*tables.GetAIInfo(3), random)->m_nID);
        EXPECT_EQ(tables.GetAICardInfo(*tables.GetAIInfo(15), random)->m_nID, 2);
    }
    EXPECT_EQ(decks, (std::set<int32_t>{1, 2, 3}));
    EXPECT_EQ(tables.GetAICardInfoByID(3)->m_nID, 3);
}

TEST_F(TableAITest, AnOpponentIsDrawnFromTheStreamHandedInAndNotFromTheSharedOne) {
    // Several names, decks and levels give 4 * 3 * 6 = 72 possible opponents. With one choice for
    // each draw, the results would match whatever stream was used.
    m_tables["NickName"] = R"([{"a": "Ace"}, {"a": "Bolt"}, {"a": "Comet"}, {"a": "Dash"}])";
    m_tables["AI"] = "[" + AIRow(1, "[1, 20]", "[0, 5]", "[1, 2, 3]") + "]";
    m_tables["AICard"] =
        R"([{"id": 1, "c1": 1, "c2": 2, "c3": 3, "c4": 4, "c5": 5, "c6": 6, "c7": 7, "c8": 8},
                             {"id": 2, "c1": 1, "c2": 2, "c3": 3, "c4": 4, "c5": 5, "c6": 6, "c7": 7, "c8": 8},
                             {"id": 3, "c1": 1, "c2": 2, "c3": 3, "c4": 4, "c5": 5, "c6": 6, "c7": 7, "c8": 8}])";
    LoadAll();
    const TableManager& tables = TableManager::Instance();
    const TableAIInfo& ai = *tables.GetAIInfo(1);
    // The deck, an extra level and the name, as the battle draws them for its opponent.
    auto draws = [&](RandomSource& random) {
        std::vector<std::tuple<int32_t, int32_t, std::string>> out;
        for (int i = 0; i < 50; ++i) {
            // C++ leaves open in which order these three arguments draw, so compare runs of this
            // lambda with each other and not with fixed values.
            out.emplace_back(tables.GetAICardInfo(ai, random)->m_nID, ai.GetAddLevelRandom(random),
                             tables.GetNickName(random));
        }
        return out;
    };
    RandomSource first(42);
    RandomSource second(42);
    // A copy of the stream's state, taken before the draws. Afterwards both give the same next
    // bits only if the shared stream has not moved.
    RandomSource sharedBefore = Random::Shared();
    const auto firstDraws = draws(first);
    EXPECT_EQ(Random::Shared().NextBits(), sharedBefore.NextBits()) << "the shared stream was drawn from";
    // The shared stream has advanced by one step since the first run, so a draw that leaned on it
    // would show up here as well.
    EXPECT_EQ(draws(second), firstDraws) << "one seed gives one opponent";
}

}  // namespace
