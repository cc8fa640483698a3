/*
 * Checks how TextLayout::Break cuts text into lines for a given width. Each case runs through one
 * parameterised test, with Characters as the measuring function, so widths are plain character
 * counts and no font is involved.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "platform/render/TextLayout.h"

namespace {

// One unit a character, counted in code points.
float Characters(std::string_view s) {
    float n = 0;
    for (unsigned char c : s) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the three bytes of 漢
        // count as 1.
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

struct BreakCase {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

// A width of 0 means no limit. In MixedScripts "Gold " takes 5 units and the first 金 makes 6, so
// the second one starts a new line.
const BreakCase kBreaks[] = {
    {"AtSpaces", "aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
    {"SpacesAtABreakAreDropped", "aaa    bbb", 4, {"aaa", "bbb"}},
    {"LineFeeds", "a\nb\n\nc", 10, {"a", "b", "", "c"}},
    {"NoWidthBreaksOnlyAtLineFeeds", "aaa bbb\nccc", 0, {"aaa bbb", "ccc"}},
    {"LongWordSplits", "abcdefgh", 3, {"abc", "def", "gh"}},
    {"LongWordAfterShortOne", "ab cdefgh", 4, {"ab", "cdef", "gh"}},
    {"ChineseCharactersBreakAnywhere", "漢字漢字漢", 2, {"漢字", "漢字", "漢"}},
    {"HangulBreaksAtSpaces", "안녕 하세요 반가워요", 6, {"안녕 하세요", "반가워요"}},
    {"MixedScripts", "Gold 金金", 6, {"Gold 金", "金"}},
    {"NarrowerThanOneCharacter", "ab", 0.5f, {"a", "b"}},
};

class TextLayoutBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TextLayoutBreakTest, Lines) {
    const auto& c = GetParam();
    EXPECT_EQ(TextLayout::Break(c.text, c.width, Characters), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextLayoutBreakTest, ::testing::ValuesIn(kBreaks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
