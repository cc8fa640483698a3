/*
 * Checks rating classes, text formatting, screen scaling, clock readings and animation state
 * hashes, mostly through tables of inputs and expected results. The formatting cases go from
 * filling numbered places in a text, through specifiers such as D2 and N2, to floats and doubles
 * written without one. The clock cases replace both the time source and the TZ variable, which
 * belong to the whole process, so their fixture puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <ostream>

#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Screen.h"

namespace {

TEST(UtilityClassTest, RatingClassBoundaries) {
    // The pairs sit on either side of a limit, and a limit belongs to the higher class: 99 gives 1
    // and 100 gives 2. The classes are not equally wide, as class 2 runs from 100 to 299. Ratings
    // below zero give 0, and from 8000 on the class stays 20.
    const std::pair<int32_t, int32_t> cases[] = {
        {-1, 0}, {0, 1}, {99, 1}, {100, 2}, {299, 2}, {300, 3}, {7999, 19}, {8000, 20}, {100000, 20},
    };
    for (auto [rating, expected] : cases) {
        EXPECT_EQ(UtilityClass::GetClass(rating), expected) << "rating " << rating;
    }
}

TEST(UtilityClassTest, FormattingWritesEnumerationIdentifiers) {
    EXPECT_EQ(UtilityClass::StrFormat("{0}\n{1}", "Restart", RESTART_TYPE::DBSetNickName),
              "Restart\nDBSetNickName");
    EXPECT_EQ(UtilityClass::StrFormat("{0}", RESTART_TYPE::OnMatchResult_TimeOut), "OnMatchResult_TimeOut");
    EXPECT_EQ(UtilityClass::StrFormat("{0}/{1}", ATLAS_TYPE::Emoticon, "Emoticon_1"), "Emoticon/Emoticon_1");
    // A value without an identifier is written as its number instead of failing.
    EXPECT_EQ(UtilityClass::StrFormat("{0}", static_cast<RESTART_TYPE>(999)), "999");
}

TEST(UtilityClassTest, CompositeFormatting) {
    // Places may repeat and come in any order. Doubled braces stand for one literal brace, so
    // "{{{0}}}" reads as a brace, place 0 and a brace, giving "{7}". The last row passes its
    // arguments as one vector instead of separately.
    const std::pair<std::string, std::string> cases[] = {
        {UtilityClass::StrFormat("{0} : {1}", 2, 5), "2 : 5"},
        {UtilityClass::StrFormat("{0:D2} : {1:D2}", 2, 5), "02 : 05"},
        {UtilityClass::StrFormat("{1}{0}{1}", "a", "b"), "bab"},
        {UtilityClass::StrFormat("{{{0}}}", 7), "{7}"},
        {UtilityClass::StrFormat("+{0}%", 12.5f), "+12.5%"},
        {UtilityClass::StrFormat("{0}", 0.1f), "0.1"},
        {UtilityClass::StrFormat("{0}", true), "True"},
        {UtilityClass::StrFormat("{0} {1} {2}", 1, 2.5, "x"), "1 2.5 x"},
        {UtilityClass::StrFormat("{0}{1}{2}{3}", std::vector<FormatArg>{1, 2, 3, 4}), "1234"},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, expected);
    }
}

TEST(UtilityClassTest, NumberSpecifiers) {
    // D2 pads the digits to at least two without counting the sign, so -5 becomes "-05" and 125 is
    // not cut. N groups by thousands and rounds to the given number of decimals. A value that
    // rounds to zero loses its minus sign: -0.001 with N2 is "0.00".
    const struct {
        FormatArg value;
        const char* specifier;
        const char* expected;
    } cases[] = {
        {5, "D2", "05"},          {125, "D2", "125"},
        {-5, "D2", "-05"},        {1234567, "N0", "1,234,567"},
        {999, "N0", "999"},       {1234.5f, "N0", "1,235"},
        {2.5, "N0", "3"},  // halves away from zero
        {-2.5, "N0", "-3"},       {0.125, "N2", "0.13"},
        {1.005f, "N2", "1.00"},  // the float is just below 1.005
        {1.23456f, "N2", "1.23"}, {1234.5678, "N2", "1,234.57"},
        {-0.001, "N2", "0.00"},   {7, "N2", "7.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UtilityClass::ToString(c.value, c.specifier), c.expected)
            << c.specifier << " -> " << c.expected;
    }
    LogCapture log;
    EXPECT_EQ(UtilityClass::StrFormat("{0}", "only"), "only");
    // A place with no argument stays in the text as it was written. The single error expected
    // below covers both calls, so the complete one must log nothing.
    EXPECT_EQ(UtilityClass::StrFormat("{0} {1}", "only"), "only {1}");
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
}

// The general form of a float or double with no specifier: the shortest digits that read back as
// the same value, plainly written from 0.0001 up to below 10^7 (float) or 10^15 (double), in
// exponent form beyond.
struct GeneralCase {
    // Also becomes the last part of the test's name, so it must be unique in the suite and hold
    // only letters, digits or underscores.
    const char* name;
    FormatArg value;
    const char* expected;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const GeneralCase& c, std::ostream* out) {
    *out << c.name;
}

class GeneralFormatTest : public ::testing::TestWithParam<GeneralCase> {};

// The argument has to remember whether it was a float. Widened to double first, 123456.7f would
// need many more digits to read back as the same value.
TEST_P(GeneralFormatTest, WritesTheShortestRoundTripInPlainDigitsWhereTheGeneralFormatDoes) {
    EXPECT_EQ(UtilityClass::StrFormat("{0}", GetParam().value), GetParam().expected);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// The rows pair values on either side of each switch of form: 9999999 is plain and 10000000 is
// "1E+07", 0.0001 is plain and 0.00001 is "1E-05". The exponent carries a sign and at least two
// digits, three when needed, as in "5E-324". Negative zero keeps its sign here, unlike a small
// negative rounded by N2.
INSTANTIATE_TEST_SUITE_P(
    Numbers, GeneralFormatTest,
    ::testing::Values(GeneralCase{"FloatHundredThousand", 100000.0f, "100000"},
                      GeneralCase{"FloatLargestPlain", 9999999.0f, "9999999"},
                      GeneralCase{"FloatTenMillion", 10000000.0f, "1E+07"},
                      GeneralCase{"FloatTwoToThe24", 16777216.0f, "1.6777216E+07"},
                      GeneralCase{"FloatFraction", 123456.7f, "123456.7"},
                      GeneralCase{"FloatTenThousandth", 0.0001f, "0.0001"},
                      GeneralCase{"FloatNegativeTenThousandth", -0.0001f, "-0.0001"},
                      GeneralCase{"FloatHundredThousandth", 0.00001f, "1E-05"},
                      GeneralCase{"FloatSmallFraction", 0.000015f, "1.5E-05"},
                      GeneralCase{"FloatLargest", std::numeric_limits<float>::max(), "3.4028235E+38"},
                      GeneralCase{"DoubleTenToThe14", 1e14, "100000000000000"},
                      GeneralCase{"DoubleLargestPlain", 999999999999999.0, "999999999999999"},
                      GeneralCase{"DoubleTenToThe15", 1e15, "1E+15"},
                      GeneralCase{"DoubleSeventeenDigits", 123456789.12345678, "123456789.12345678"},
                      GeneralCase{"DoubleTenThousandth", 0.0001, "0.0001"},
                      GeneralCase{"DoubleHundredThousandth", 0.00001, "1E-05"},
                      GeneralCase{"DoubleSum", 0.1 + 0.2, "0.30000000000000004"},
                      GeneralCase{"DoubleLargest", std::numeric_limits<double>::max(),
                                  "1.7976931348623157E+308"},
                      GeneralCase{"DoubleSmallest", std::numeric_limits<double>::denorm_min(), "5E-324"},
                      GeneralCase{"NegativeZero", -0.0, "-0"}, GeneralCase{"Infinity", kInf, "Infinity"},
                      GeneralCase{"NegativeInfinity", -kInf, "-Infinity"},
                      GeneralCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), "NaN"}),
    [](const ::testing::TestParamInfo<GeneralCase>& info) { return std::string(info.param.name); });

// Grouping applies to the digits of the whole part, never to the letters of an infinity.
TEST(UtilityClassTest, GroupedAndFixedFormsOfInfinitiesAndNaNAreTheirNames) {
    // Grouping the letters too would turn "Infinity" into "In,fin,ity". 1e20 is beyond any 64-bit
    // integer, so the whole part cannot be grouped by way of one. The sign is not counted as a
    // digit either: -1234567.5 starts with "-1,".
    const struct {
        double value;
        const char* specifier;
        const char* expected;
    } cases[] = {
        {kInf, "N2", "Infinity"},
        {-kInf, "N2", "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "N0", "NaN"},
        {kInf, "F2", "Infinity"},
        {1e20, "N0", "100,000,000,000,000,000,000"},
        {-1234567.5, "N1", "-1,234,567.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UtilityClass::ToString(c.value, c.specifier), c.expected) << c.value << " " << c.specifier;
    }
}

TEST(UtilityClassTest, ScreenRatio) {
    // Both sides are two thirds of 1080 by 1920, so 100 becomes about 66.67; at the full size it
    // stays 100.
    Screen::SetSize(720, 1280);
    EXPECT_NEAR(UtilityClass::GetUIRatioValue(100), 66.67f, 0.01f);
    Screen::SetSize(1080, 1920);
    EXPECT_FLOAT_EQ(UtilityClass::GetUIRatioValue(100), 100.0f);
}

class ClockTest : public ::testing::Test {
protected:
    std::string oldTz;
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            // Copied at once, because a later setenv may invalidate the pointer that getenv
            // returned.
            oldTz = tz;
        }
    }
    void TearDown() override {
        // Empty stands for a variable that was not set, so it is removed rather than set to an
        // empty text.
        if (oldTz.empty()) {
            unsetenv("TZ");
        } else {
            setenv("TZ", oldTz.c_str(), 1);
        }
        // The C library keeps the zone it last read, so it must be told to read TZ again after the
        // change.
        tzset();
        UtilityClass::SetClockSource(nullptr);
    }
    // Fixes both the zone and the instant. In this form of TZ the sign counts westward, so "KST-9"
    // is nine hours ahead of UTC.
    static void At(const char* tz, int64_t unixSeconds) {
        setenv("TZ", tz, 1);
        tzset();
        // The seconds are captured by value because the clock is called after this function has
        // returned. The extra 999 ms make a reading that rounds to the nearest second come out one
        // too high.
        UtilityClass::SetClockSource([unixSeconds] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(unixSeconds)) +
                   std::chrono::milliseconds(999);
        });
    }
};

TEST_F(ClockTest, LocalSecondsSinceYearOne) {
    // 2024-01-01 00:00:00 UTC.
    At("UTC0", 1704067200);
    // From the first day of year one to this date are 738885 days, and 738885 * 86400 gives the
    // number expected.
    EXPECT_EQ(UtilityClass::GetServerTimeSecond(), 63839664000LL);
    // The day is packed as year * 10000 + month * 100 + day.
    EXPECT_EQ(UtilityClass::GetServerTimeDay(), 20240101);
    EXPECT_EQ(UtilityClass::GetServerTimeHourMin(), 0);
    // The same instant in Seoul is 09:00 local, nine hours further from year one.
    At("KST-9", 1704067200);
    EXPECT_EQ(UtilityClass::GetServerTimeSecond(), 63839664000LL + 9 * 3600);
    EXPECT_EQ(UtilityClass::GetServerTimeHourMin(), 9 * 3600);
}

TEST_F(ClockTest, HourMinuteOfTheDayAndDayChange) {
    // 2024-03-05 13:05:09 UTC.
    At("UTC0", 1709643909);
    // Despite its name the result counts seconds since local midnight, the odd seconds included:
    // 46800 + 300 + 9 = 47109.
    EXPECT_EQ(UtilityClass::GetServerTimeHourMin(), 13 * 3600 + 5 * 60 + 9);
    EXPECT_EQ(UtilityClass::GetServerTimeDay(), 20240305);
    At("KST-9", 1709643909);  // 22:05:09 local, same day
    EXPECT_EQ(UtilityClass::GetServerTimeDay(), 20240305);
    // Two hours later it is 15:05:09 UTC, still 5 March, but 00:05:09 on 6 March in Seoul. A day
    // taken from UTC would fail here.
    At("KST-9", 1709643909 + 2 * 3600);  // past local midnight
    EXPECT_EQ(UtilityClass::GetServerTimeDay(), 20240306);
}

TEST(GameDefineTest, StateHashesAreOfTheFullPath) {
    EXPECT_EQ(GameDefine::m_nAniHashSkill01, GameDefine::FullPathHash("Attack_1"));
    // States are told apart by hash alone here, so two different states must not share one.
    EXPECT_NE(GameDefine::m_nAniHashSkill01, GameDefine::m_nAniHashSkill02);
    EXPECT_NE(GameDefine::m_nAniHash_On, GameDefine::m_nAniHash_Off);
    // CRC-32 of "Base Layer.Idle", so clips and code agree on one hash function.
    EXPECT_EQ(GameDefine::m_nAniHash_Idle, GameDefine::FullPathHash("Idle"));
}

}  // namespace
