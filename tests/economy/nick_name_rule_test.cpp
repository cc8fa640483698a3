// The nickname rule the profile's rename and the host's Rename judge by.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "economy/NickNameRule.h"

namespace {

// Check answers 0 for a name it accepts and a text number for one it refuses. A space has its own
// text, and the ideographic space U+3000 gets the same one; the other refusals below share 58.
constexpr int kTextNoSpace = 56;
constexpr int kTextInvalid = 58;

struct NameCase {
    const char* name;
    std::string text;
    bool korean;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase. A failure then shows the case's name instead of the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class NickNameRuleTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NickNameRuleTest, RefusesWithTheRightText) {
    const NameCase& c = GetParam();
    EXPECT_EQ(NickNameRule::Check(c.text, "Current", c.korean), c.expected);
}

// The lambda at the end makes each case's name the suffix of its test, so names must be unique and
// hold no spaces or punctuation. The cut sequence ends after two bytes of a three-byte character.
INSTANTIATE_TEST_SUITE_P(
    Names, NickNameRuleTest,
    ::testing::Values(
        NameCase{"Empty", "", false, kTextInvalid}, NameCase{"OneCharacter", "a", false, kTextInvalid},
        NameCase{"TwoCharacters", "ab", false, 0}, NameCase{"TwelveCharacters", "abcdefghijkl", false, 0},
        NameCase{"ThirteenCharacters", "abcdefghijklm", false, kTextInvalid},
        // 36 bytes, 12 characters.
        NameCase{"TwelveHangulSyllables", "가나다라마바사아자차카타", true, 0},
        NameCase{"ThirteenHangulSyllables", "가나다라마바사아자차카타파", true, kTextInvalid},
        // 2 characters in 6 bytes.
        NameCase{"TwoHangulSyllables", "한글", false, 0}, NameCase{"Space", "ab cd", false, kTextNoSpace},
        NameCase{"IdeographicSpace", "ab\u3000cd", false, kTextNoSpace},
        NameCase{"SymbolOnAnyDevice", "ab!cd", false, kTextInvalid},
        NameCase{"ApostropheOnAnyDevice", "ab'cd", false, kTextInvalid},
        NameCase{"BackslashOnAnyDevice", "ab\\cd", false, kTextInvalid},
        NameCase{"HangulOnAnotherDevice", "Spark한글", false, 0},
        NameCase{"UnderscoreOnAnotherDevice", "ab_cd", false, 0},
        NameCase{"UnderscoreOnAKoreanDevice", "ab_cd", true, kTextInvalid},
        NameCase{"LatinAndDigitsOnAKoreanDevice", "Spark77", true, 0},
        NameCase{"TheCurrentName", "Current", false, kTextInvalid},
        NameCase{"BrokenUtf8", "ab\xFF", false, kTextInvalid},
        NameCase{"CutUtf8Sequence", "ab\xED\x95", false, kTextInvalid},
        NameCase{"ControlCharacter", "ab\ncd", false, kTextInvalid},
        NameCase{"DirectionOverride", "ab\u202Ecd", false, kTextInvalid}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// Every name a Korean device allows, the host's rule allows too.
TEST(NickNameRuleDevices, TheOtherDevicesRuleAllowsWhatTheKoreanOneDoes) {
    const char* names[] = {"ab", "Spark77", "가나다라마바사아자차카타", "한글", "Zz9"};
    for (const char* name : names) {
        // This one stops the test on failure, because the check after it says something only about
        // a name the Korean rule has accepted.
        ASSERT_EQ(NickNameRule::Check(name, "Current", true), 0) << name;
        EXPECT_EQ(NickNameRule::Check(name, "Current", false), 0) << name;
    }
}

}  // namespace
