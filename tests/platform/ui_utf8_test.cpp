/*
 * Pins down how the Utf8 helpers count and cut text by characters instead of bytes, also when the
 * text is not valid UTF-8. One parameterised test runs over sample texts, and a second one passes
 * positions beyond the end.
 */
#include <gtest/gtest.h>

#include "platform/ui/Utf8.h"

namespace {

struct Utf8Case {
    const char* name;
    std::string text;
    size_t length;
    // The text without its second character.
    std::string withoutSecond;
};

void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << c.name;
}

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, CharactersAreCountedAndRemovedWhole) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(Utf8::Length(c.text), c.length);
    EXPECT_EQ(Utf8::Erase(c.text, 1, 1), c.withoutSecond);
    EXPECT_EQ(Utf8::Prefix(c.text, c.length), c.text);
}

// A byte outside a complete sequence counts as one character: in the cut sequence \xED and \x95
// count separately, so erasing position 1 leaves \x95. The last literal is split because a hex
// escape would otherwise swallow the b.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8Test,
                         ::testing::Values(Utf8Case{"Ascii", "abc", 3, "ac"},
                                           Utf8Case{"Korean", "한글날", 3, "한날"},
                                           Utf8Case{"FourByteEmoji", "a\xF0\x9F\x98\x80z", 3, "az"},
                                           Utf8Case{"StrayContinuationByte", "a\x80z", 3, "az"},
                                           Utf8Case{"CutSequenceAtTheEnd", "a\xED\x95", 3, "a\x95"},
                                           Utf8Case{"BrokenSequence",
                                                    "a\xED"
                                                    "b",
                                                    3, "ab"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8PositionTest, PositionsPastTheEndStopAtTheEnd) {
    // Two characters of three bytes each end at byte 6, so position 5 stops there.
    EXPECT_EQ(Utf8::ByteOffset("한글", 5), 6u);
    EXPECT_EQ(Utf8::Prefix("한글", 9), "한글");
    EXPECT_EQ(Utf8::Erase("한글", 1, 9), "한");
    EXPECT_EQ(Utf8::Insert("한", 4, "글"), "한글");
}

}  // namespace
