/*
 * Checks how the text table splits its rows into texts looked up by id and tips drawn at random,
 * and how the nickname table draws its names. Tests build tables from inline JSON through the
 * fixture, then compare returned strings and captured log messages exactly, so a changed message
 * wording fails here too. Random draws are checked by repeating them and collecting the results in
 * a set.
 */
#include <gtest/gtest.h>

#include <set>

#include "TableFixture.h"
#include "tables/TableError.h"
#include "tables/TableNickName.h"
#include "tables/TableText.h"

namespace {

using TableTextTest = TableFixture;

TEST_F(TableTextTest, IdsFrom60000To69999AreTipsAndTheRestTexts) {
    TableText table;
    // The four ids sit on both sides of each limit: 59999 and 70000 must stay texts, while 60000
    // and 69999 must become tips.
    table.Init(Rows(R"([{"id": 59999, "korea": "a"}, {"id": 60000, "korea": "tip0"},
                        {"id": 69999, "korea": "tip9"}, {"id": 70000, "korea": "b"}])"),
               LANGUAGE_TYPE::KOR);
    LogCapture log;
    EXPECT_EQ(table.GetText(59999), "a");
    EXPECT_EQ(table.GetText(70000), "b");
    EXPECT_EQ(table.GetText(60000), "");
    EXPECT_EQ(table.GetText(69999), "");
    // A tip id is unknown to GetText, which returns an empty string and logs one error per failed
    // lookup, in call order.
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"TableText Null Key: 60000", "TableText Null Key: 69999"}));
    std::set<std::string> tips;
    // With two tips and no immediate repeat, the draws alternate, so both turn up within the first
    // two.
    for (int i = 0; i < 20; ++i) {
        tips.insert(table.GetTip());
    }
    EXPECT_EQ(tips, (std::set<std::string>{"tip0", "tip9"}));
}

TEST_F(TableTextTest, TheStoredLanguagePicksTheColumnAndKoreanFillsAMissingEnglish) {
    const char* json = R"([{"id": 1, "korea": "하나", "english": "one"}, {"id": 2, "korea": "둘"},
                           {"id": 60001, "korea": "팁", "english": "tip"}])";
    struct Case {
        LANGUAGE_TYPE language;
        const char* text1;
        const char* tip;
    };
    const Case cases[] = {
        {LANGUAGE_TYPE::KOR, "하나", "팁"},
        {LANGUAGE_TYPE::ENG, "one", "tip"},
        {LANGUAGE_TYPE::NONE, "하나", "팁"},
    };
    for (const Case& c : cases) {
        TableText table;
        // The capture must exist before Init, because the missing column is reported during
        // loading. The warning is expected for KOR and NONE as well, not just when English is
        // chosen.
        LogCapture log;
        table.Init(Rows(json), c.language);
        EXPECT_EQ(
            log.Messages(LogLevel::Warning),
            (std::vector<std::string>{
                "fixture.json row 2 (id 2): key \"english\" is missing; the Korean text shows in English"}));
        EXPECT_EQ(table.GetText(1), c.text1);
        // Row 2 has no English, so even the ENG case gets the Korean text.
        EXPECT_EQ(table.GetText(2), "둘");
        EXPECT_EQ(table.GetTip(), c.tip);
    }
}

TEST_F(TableTextTest, TheTipMemoryNeverRepeatsATipWhileThereAreTwoOrMore) {
    for (int count : {1, 2, 3, 5}) {
        std::string json = "[";
        for (int i = 0; i < count; ++i) {
            // For a count of 2 this yields ids 60001 and 60002 with tips t0 and t1; the comma
            // precedes every row but the first, and the closing bracket is added at Init.
            json += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(60001 + i) +
                    R"(, "korea": "t)" + std::to_string(i) + "\"}";
        }
        TableText table;
        table.Init(Rows(json + "]"), LANGUAGE_TYPE::KOR);
        std::string last = table.GetTip();
        // The first draw counts as seen, so the final size check covers all 201 draws.
        std::set<std::string> seen{last};
        for (int i = 0; i < 200; ++i) {
            std::string tip = table.GetTip();
            if (count == 1) {
                EXPECT_EQ(tip, "t0");
            } else {
                EXPECT_NE(tip, last) << count << " tips";
            }
            seen.insert(tip);
            last = tip;
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(count));
    }
}

TEST_F(TableTextTest, DestroyForgetsTheLastTip) {
    TableText table;
    table.Init(Rows(R"([{"id": 60001, "korea": "a"}, {"id": 60002, "korea": "b"}])"), LANGUAGE_TYPE::KOR);
    // After a reload the first tip may be the one returned last before it.
    bool repeatedAfterReload = false;
    // If the last tip survived Destroy, the first draw after a reload would always differ and the
    // flag would stay false. With even draws from two tips, each round matches half the time, so
    // 50 misses in a row are practically impossible.
    for (int i = 0; i < 50 && !repeatedAfterReload; ++i) {
        std::string before = table.GetTip();
        table.Destroy();
        table.Init(Rows(R"([{"id": 60001, "korea": "a"}, {"id": 60002, "korea": "b"}])"), LANGUAGE_TYPE::KOR);
        repeatedAfterReload = table.GetTip() == before;
    }
    EXPECT_TRUE(repeatedAfterReload);
}

TEST_F(TableTextTest, ARepeatedTextIdIsALoadError) {
    TableText table;
    // The error names the second occurrence, with rows counted from one.
    EXPECT_EQ(ErrorOf([&] {
                  table.Init(Rows(R"([{"id": 5, "korea": "a"}, {"id": 5, "korea": "b"}])"),
                             LANGUAGE_TYPE::KOR);
              }),
              "fixture.json row 2 (id 5): id 5 is repeated");
}

TEST_F(TableTextTest, EmptyTipAndNicknameListsAnswerEmptyAndLog) {
    TableText text;
    TableNickName nickNames;
    RandomSource random;
    LogCapture log;
    // Neither table has been initialised, so both draws run on empty lists.
    EXPECT_EQ(text.GetTip(), "");
    EXPECT_EQ(nickNames.GetNickName(random), "");
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"TableText has no tips", "TableNickName has no nicknames"}));
}

TEST_F(TableTextTest, NicknamesAreDrawnFromTheWholeList) {
    TableNickName table;
    table.Init(Rows(R"([{"a": "Ace"}, {"a": "Bolt"}, {"a": "Comet"}])"));
    RandomSource random;
    std::set<std::string> seen;
    // With even draws, 200 tries make missing one of three names negligibly unlikely.
    for (int i = 0; i < 200; ++i) {
        seen.insert(table.GetNickName(random));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Ace", "Bolt", "Comet"}));
}

}  // namespace
