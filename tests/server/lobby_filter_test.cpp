// The SQL lobby filter: our own grammar, evaluated against the properties a room shows.
#include <gtest/gtest.h>

#include "server/relay/LobbyFilter.h"

namespace {

// Puts filter strings through LobbyFilter::Parse in two tables: accepted filters are evaluated
// against one fixed room and their verdict compared, refused ones must give no filter and one
// exact error text. A table pairs a plain struct of cases with a parameterised fixture and one
// test body, so a new case is a new row and its name becomes part of the test's name. The accepted
// rows share kRoom, so their verdicts hold just for its integer C0 of 4 and its league "asia".
struct FilterCase {
    const char* name;
    const char* filter;
    bool matches;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

// A room of rating class 4 in the "asia" league.
const LobbyFilter::Properties kRoom{{"C0", int64_t{4}}, {"league", std::string("asia")}};

class LobbyFilterMatch : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LobbyFilterMatch, Evaluates) {
    std::string error;
    auto filter = LobbyFilter::Parse(GetParam().filter, &error);
    // Parsing must succeed even where no match is expected: a false verdict has to come from
    // evaluation, and the parser's own reason is printed if it refuses.
    ASSERT_TRUE(filter) << error;
    EXPECT_EQ(GetParam().matches, filter->Matches(kRoom));
}

// C1 is not among kRoom's properties, so that filter parses and then evaluates to false. The
// literal '4' is a string and C0 an integer, which makes the comparison false without an error.
// Two quotes inside a string stand for one, so 'it''s' reads as it's.
INSTANTIATE_TEST_SUITE_P(
    Filters, LobbyFilterMatch,
    ::testing::Values(FilterCase{"Equal", "C0 == 4", true}, FilterCase{"SingleEqual", "C0 = 4", true},
                      FilterCase{"NotEqual", "C0 != 4", false}, FilterCase{"SqlNotEqual", "C0 <> 3", true},
                      FilterCase{"RangeHolds", "C0 >= 3 AND C0 <= 5", true},
                      FilterCase{"RangeBelow", "C0 >= 2 AND C0 <= 3", false},
                      FilterCase{"OrEitherSide", "C0 < 2 OR C0 > 3", true},
                      FilterCase{"ParenthesesBindFirst", "(C0 == 1 OR C0 == 4) AND league = 'asia'", true},
                      FilterCase{"AndBindsBeforeOr", "C0 == 1 OR C0 == 4 AND league = 'eu'", false},
                      FilterCase{"LowerCaseKeywords", "c0 == 4 or C0 == 4", true},
                      FilterCase{"LiteralOnTheLeft", "5 > C0", true},
                      FilterCase{"StringOrder", "league < 'b'", true},
                      FilterCase{"QuotedQuote", "league != 'it''s'", true},
                      FilterCase{"UnknownPropertyIsFalse", "C1 == 4", false},
                      FilterCase{"IntegerAgainstStringIsFalse", "C0 == '4'", false},
                      FilterCase{"NegativeNumber", "C0 > -1", true}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

struct BrokenCase {
    const char* name;
    const char* filter;
    const char* error;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class LobbyFilterBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(LobbyFilterBroken, IsRefusedWithTheReason) {
    std::string error;
    EXPECT_FALSE(LobbyFilter::Parse(GetParam().filter, &error));
    EXPECT_EQ(GetParam().error, error);
}

// Positions in the messages count from one: in "C0 == 1; DROP TABLE rooms" the semicolon has seven
// characters before it and is reported at 8. An unclosed string is reported where its quote opens,
// and an oversized number where its first digit stands.
INSTANTIATE_TEST_SUITE_P(
    Filters, LobbyFilterBroken,
    ::testing::Values(
        BrokenCase{"Empty", "", "the filter ends too early"},
        BrokenCase{"Statement", "C0 == 1; DROP TABLE rooms", "an unexpected character ';' at position 8"},
        BrokenCase{"Subquery", "C0 IN (SELECT 1)", "a comparison operator expected, not 'IN'"},
        BrokenCase{"OpenParenthesis", "(C0 == 1", "a '(' without its ')'"},
        BrokenCase{"DanglingAnd", "C0 == 1 AND", "the filter ends too early"},
        BrokenCase{"OpenString", "league == 'asia", "a string without its closing quote at position 11"},
        BrokenCase{"HugeNumber", "C0 == 99999999999999999999",
                   "a number out of range or a lone '-' at position 7"},
        BrokenCase{"TooDeep", "((((((((((((((((((C0 == 1))))))))))))))))))", "parentheses nested too deep"},
        BrokenCase{"Trailing", "C0 == 1 C0", "unexpected 'C0' after the end of the filter"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
