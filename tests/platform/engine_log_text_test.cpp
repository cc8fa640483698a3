// Log lines: one entry is one line whatever its text holds, and a flood costs a line or two a second
// with its true count.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/engine/LogCapture.h"
#include "platform/engine/LogSummary.h"
#include "platform/engine/LogText.h"

namespace {

using std::chrono::milliseconds;

struct EscapeCase {
    const char* name;
    std::string text;
    std::string written;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class LogTextEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(LogTextEscapeTest, ControlCharactersAndBrokenUtf8BecomeEscapes) {
    EXPECT_EQ(GetParam().written, LogText::Escape(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LogTextEscapeTest,
    ::testing::Values(
        EscapeCase{"PlainTextStays", "room 1234", "room 1234"},
        EscapeCase{"KoreanStays", "상태 ClientState", "상태 ClientState"},
        EscapeCase{"ANewlineCannotStartALine", "a\nHost: signed in as X", "a\\nHost: signed in as X"},
        EscapeCase{"CarriageReturnTabAndBackslash", "a\rb\tc\\d", "a\\rb\\tc\\\\d"},
        EscapeCase{"NulEscapeAndDelete", std::string("a\0b\x1b[2J\x7f", 8), "a\\x00b\\x1b[2J\\x7f"},
        EscapeCase{"C1ControlsOfUnicode", "a\xc2\x85z", "a\\xc2\\x85z"},
        EscapeCase{"BytesThatAreNotUtf8", "a\xff\xc3(\xed\xa0\x80", "a\\xff\\xc3(\\xed\\xa0\\x80"},
        EscapeCase{"ATruncatedSequenceAtTheEnd", "ok\xe2\x82", "ok\\xe2\\x82"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

TEST(LogTextTest, ClientTextIsCutToItsBoundWithoutBreakingACharacter) {
    EXPECT_EQ("abc", LogText::Client("abc", 3));
    EXPECT_EQ("ab...(5 bytes)", LogText::Client("abcde", 2));
    // "가" is three bytes: a cut inside it goes back to its start.
    EXPECT_EQ("a...(7 bytes)", LogText::Client("a가나", 2));
}

TEST(LogTextTest, EveryEntryOfTheLogIsOneLine) {
    LogCapture log;
    Log::Warning("Relay: entered (application x\nHost: signed in as FORGED)");
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ(std::string::npos, log.Entries()[0].message.find('\n'));
}

TEST(LogSummaryTest, AFloodIsOneLineAtOnceAndOneLineASecondWithItsTrueCount) {
    LogCapture log;
    LogSummary summary;
    const auto start = LogSummary::Clock::now();
    for (int i = 0; i < 90; ++i) {
        summary.Write(LogLevel::Warning, "refused from 10.0.0.1", "refused " + std::to_string(i),
                      start + milliseconds(i * 10));
        summary.Flush(start + milliseconds(i * 10));
    }
    summary.Write(LogLevel::Warning, "refused from 10.0.0.2", "other address", start + milliseconds(100));
    // Nothing more from 10.0.0.1 after 0.9 s: its count still comes when its second is over.
    summary.Flush(start + milliseconds(1000));
    summary.Flush(start + milliseconds(2100));
    EXPECT_EQ(
        (std::vector<std::string>{"refused 0", "other address",
                                  "refused from 10.0.0.1: 89 more within a second; the last: refused 89"}),
        log.Messages(LogLevel::Warning));

    // A quiet second later, the next one is written at once again.
    log.Clear();
    summary.Write(LogLevel::Warning, "refused from 10.0.0.1", "again", start + milliseconds(2200));
    EXPECT_EQ((std::vector<std::string>{"again"}), log.Messages(LogLevel::Warning));
}

TEST(LogSummaryTest, PastItsBoundNewCausesAreSummedTogetherAndFlushAllWritesEveryCount) {
    LogCapture log;
    LogSummary summary;
    const auto now = LogSummary::Clock::now();
    for (size_t i = 0; i < LogSummary::kMaxKeys + 50; ++i) {
        summary.Write(LogLevel::Warning, "cause " + std::to_string(i), "line " + std::to_string(i), now);
    }
    summary.FlushAll();
    const auto lines = log.Messages(LogLevel::Warning);
    // One line for each cause within the bound and the first beyond it; the other 49 in one count.
    ASSERT_EQ(LogSummary::kMaxKeys + 2, lines.size());
    EXPECT_EQ("Log: lines of other causes: 49 more within a second; the last: line " +
                  std::to_string(LogSummary::kMaxKeys + 49),
              lines.back());
}

}  // namespace
