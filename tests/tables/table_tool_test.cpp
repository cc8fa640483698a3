/*
 * Runs the command-line tool's "table check" on a folder of written tables and reads its exit
 * status and output. Bad tables come as parameters of one test, each expecting status 1 and a
 * single error line. A good folder must give status 0, with a summary and, apart from it, a
 * warning for each text without English.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "ToolRun.h"

namespace {

struct BadFile {
    const char* name;  // the case
    const char* table;
    std::string json;
    std::string reason;  // the end of the one error line, after the file's path
};

// GoogleTest finds this through the namespace of BadFile and uses it to show the parameter.
// Without it the struct would be printed as raw bytes.
void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

// TEST_P needs a fixture that also has the parameter interface, so the shared fixture is combined
// with it here.
class TableToolCheckTest : public TableFixture, public ::testing::WithParamInterface<BadFile> {};

// A newline at the end adds no empty line: "a\nb\n" gives two lines, and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_P(TableToolCheckTest, ABadFileFailsTheCheckWithOneLineNamingFileRowAndKey) {
    const BadFile& c = GetParam();
    m_tables[c.table] = c.json;
    WriteAll();
    ToolOutput result = RunTool("table check " + m_folder.string(), true);
    EXPECT_EQ(result.status, 1);
    std::vector<std::string> lines = Lines(result.out);
    // ASSERT leaves the test on a mismatch, so lines[0] below is not read from an empty list.
    ASSERT_EQ(lines.size(), 1u) << result.out;
    const std::string expected = (m_folder / (std::string(c.table) + ".txt")).string() + c.reason;
    // The line is searched rather than compared whole, so the logger may put other text around the
    // message.
    EXPECT_NE(lines[0].find("[error] Tables could not be loaded: " + expected), std::string::npos)
        << lines[0];
}

// The lambda makes the case name part of the test name. GoogleTest requires these names to be
// unique and to hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Tables, TableToolCheckTest,
    ::testing::Values(
        BadFile{"DeepReward", "Shop", ShopRowWithReward(Nested(100000)),
                " row 1 (id 51001): key \"reward\" nests deeper than 16 levels"},
        BadFile{"DeepUserLevel", "AI", R"([{"id": 1, "userlevel": )" + Nested(1000000) + "}]",
                " row 1 (id 1): key \"userlevel\" nests deeper than 16 levels"},
        BadFile{"DeepUserLevelText", "AI", R"([{"id": 1, "userlevel": ")" + Nested(1000000) + "\"}]",
                " row 1 (id 1): key \"userlevel\" holds a text that nests deeper than 16 levels"},
        BadFile{"EnglishNotAText", "Text", R"([{"id": 1, "korea": "하나", "english": 5}])",
                " row 1 (id 1): key \"english\" is not a text"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

using TableToolTest = TableFixture;

// A text without English is no error (it shows its Korean text), but the check names it.
TEST_F(TableToolTest, TheCheckPassesAGoodFolderAndReportsTextsWithoutEnglish) {
    m_tables["Text"] = R"([{"id": 1, "korea": "하나", "english": "one"}, {"id": 2, "korea": "둘"}])";
    WriteAll();
    ToolOutput summary = RunTool("table check " + m_folder.string());
    EXPECT_EQ(summary.status, 0);
    // One summary line is expected for each of the ten tables.
    EXPECT_EQ(Lines(summary.out).size(), 10u) << summary.out;
    // The second argument switches to the log output, which holds the warning and none of the
    // summary lines.
    std::vector<std::string> errors = Lines(RunTool("table check " + m_folder.string(), true).out);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("[warning] " + (m_folder / "Text.txt").string() +
                             " row 2 (id 2): key \"english\" is missing; the Korean text shows in English"),
              std::string::npos)
        << errors[0];
}

}  // namespace
