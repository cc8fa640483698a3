/*
 * Checks how the JSON of a table file becomes typed values, and what the error says when it
 * cannot. TableFile::Parse turns the text into rows, a row reads a key as the kind asked for, and
 * ErrorOf turns a failed read into its message. Row errors name file, row, id and key, with rows
 * counted from 1, and the tests pin that wording.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TableFixture.h"
#include "tables/TableError.h"

namespace {

TEST(TableFileTest, TheFileMustBeAJsonArrayOfObjects) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The last two cases fail in the JSON parser itself: one on a comma before the closing brace,
    // the other on a byte that is not valid UTF-8.
    const Case cases[] = {
        {"{\"id\": 1}", "fixture.json is not a JSON array"},
        {"[{\"id\": 1}, 5]", "fixture.json row 2 is not an object"},
        {"[{\"id\": 1,}]", "fixture.json is not JSON: "},
        {"[{\"a\": \"\xff\"}]", "fixture.json is not JSON: "},
    };
    for (const Case& c : cases) {
        // rfind with position 0 gives 0 only if the error starts with the expected text, so the
        // parser's own wording after "is not JSON: " stays open.
        EXPECT_EQ(ErrorOf([&] { TableFile::Parse("fixture.json", c.json); }).rfind(c.message, 0), 0u)
            << c.json << " gave " << ErrorOf([&] { TableFile::Parse("fixture.json", c.json); });
    }
}

TEST(TableFileTest, ValuesAreReadByKindAndAWrongOneNamesFileRowAndKey) {
    // Several values sit at the edge of a range: 2147483647 is the largest 32-bit integer and
    // 2147483648 is one too many, while 1e39 is above the largest float, about 3.4e38.
    TableFile file = TableFile::Parse("Card.txt", R"([
        {"id": 10001},
        {"id": 10002, "n": 2147483647, "neg": -2147483648, "whole": 3.0, "big": 2147483648, "half": 1.5,
         "f": 0.25, "s": "text", "num": "5", "arr": [1, 2], "arrtext": "[3, 4.5]", "bad": "[1,", "short": [1],
         "mixed": [1, "x"], "huge": 1e39, "hugearr": [1, -1e39]}
    ])");
    std::vector<TableRow> rows = file.Rows();
    const TableRow& row = rows[1];
    EXPECT_EQ(row.Int("n"), 2147483647);
    EXPECT_EQ(row.Int("neg"), -2147483648);
    // A number with a zero fraction counts as an integer, so 3.0 reads as 3, while 1.5 is refused
    // below.
    EXPECT_EQ(row.Int("whole"), 3);
    EXPECT_FLOAT_EQ(row.Float("f"), 0.25f);
    EXPECT_EQ(row.Text("s"), "text");
    EXPECT_EQ(row.IntArray("arr", 2), (std::vector<int32_t>{1, 2}));
    // An array may also come as a text that holds one, so "[3, 4.5]" in quotes reads like the bare
    // array.
    EXPECT_EQ(row.FloatArray("arrtext", 2), (std::vector<float>{3.0f, 4.5f}));
    EXPECT_FALSE(row.OptionalText("absent").has_value());

    struct Case {
        std::function<void()> read;
        const char* message;
    };
    // IntElement takes an index from 0, but messages count elements from 1: index 2 of the
    // two-element "arr" is reported as element 3.
    const Case cases[] = {
        {[&] { row.Int("absent"); }, "Card.txt row 2 (id 10002): key \"absent\" is missing"},
        {[&] { row.Int("big"); }, "Card.txt row 2 (id 10002): key \"big\" is not a 32-bit integer"},
        {[&] { row.Int("half"); }, "Card.txt row 2 (id 10002): key \"half\" is not a 32-bit integer"},
        {[&] { row.Int("num"); }, "Card.txt row 2 (id 10002): key \"num\" is not a 32-bit integer"},
        {[&] { row.Float("s"); }, "Card.txt row 2 (id 10002): key \"s\" is not a number"},
        {[&] { row.Float("huge"); },
         "Card.txt row 2 (id 10002): key \"huge\" is beyond the range of a 32-bit float"},
        {[&] { row.FloatArray("hugearr", 2); },
         "Card.txt row 2 (id 10002): key \"hugearr\" element 2 is beyond the range of a 32-bit float"},
        {[&] { row.FloatArray("mixed", 2); },
         "Card.txt row 2 (id 10002): key \"mixed\" element 2 is not a number"},
        {[&] { row.Text("n"); }, "Card.txt row 2 (id 10002): key \"n\" is not a text"},
        {[&] { row.Array("bad"); },
         "Card.txt row 2 (id 10002): key \"bad\" is not an array (nor a text holding one)"},
        {[&] { row.IntArray("short", 2); },
         "Card.txt row 2 (id 10002): key \"short\" has 1 elements, 2 needed"},
        {[&] { row.IntArray("mixed", 2); },
         "Card.txt row 2 (id 10002): key \"mixed\" element 2 is not a 32-bit integer"},
        {[&] { row.IntElement(row.Array("arr"), 2, "arr"); },
         "Card.txt row 2 (id 10002): key \"arr\" ends before element 3"},
        {[&] { rows[0].Text("icon"); }, "Card.txt row 1 (id 10001): key \"icon\" is missing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.read), c.message);
    }
}

}  // namespace
