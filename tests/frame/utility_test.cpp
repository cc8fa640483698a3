#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Screen.h"

namespace {

TEST(UtilityClassTest, RatingClassBoundaries) {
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
    EXPECT_EQ(UtilityClass::StrFormat("{0}", static_cast<RESTART_TYPE>(999)), "999");
}

TEST(UtilityClassTest, CompositeFormatting) {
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
        EXPECT_EQ(UtilityClass::ToString(c.value, c.specifier), c.expected) << c.specifier << " -> " << c.expected;
    }
    LogCapture log;
    EXPECT_EQ(UtilityClass::StrFormat("{0}", "only"), "only");
    EXPECT_EQ(UtilityClass::StrFormat("{0} {1}", "only"), "only {1}");
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
}

TEST(UtilityClassTest, ScreenRatio) {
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
            oldTz = tz;
        }
    }
    void TearDown() override {
        if (oldTz.empty()) {
            unsetenv("TZ");
        } else {
            setenv("TZ", oldTz.c_str(), 1);
        }
        tzset();
        UtilityClass::SetClockSource(nullptr);
    }
    static void At(const char* tz, int64_t unixSeconds) {
        setenv("TZ", tz, 1);
        tzset();
        UtilityClass::SetClockSource([unixSeconds] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(unixSeconds)) +
                   std::chrono::milliseconds(999);
        });
    }
};

TEST_F(ClockTest, LocalSecondsSinceYearOne) {
    // 2024-01-01 00:00:00 UTC.
    At("UTC0", 1704067200);
    EXPECT_EQ(UtilityClass::GetServerTimeSecond(), 63839664000LL);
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
    EXPECT_EQ(UtilityClass::GetServerTimeHourMin(), 13 * 3600 + 5 * 60 + 9);
    EXPECT_EQ(UtilityClass::GetServerTimeDay(), 20240305);
    At("KST-9", 1709643909);  // 22:05:09 local, same day
    EXPECT_EQ(UtilityClass::GetServerTimeDay(), 20240305);
    At("KST-9", 1709643909 + 2 * 3600);  // past local midnight
    EXPECT_EQ(UtilityClass::GetServerTimeDay(), 20240306);
}

TEST(GameDefineTest, StateHashesAreOfTheFullPath) {
    EXPECT_EQ(GameDefine::m_nAniHashSkill01, GameDefine::FullPathHash("Attack_1"));
    EXPECT_NE(GameDefine::m_nAniHashSkill01, GameDefine::m_nAniHashSkill02);
    EXPECT_NE(GameDefine::m_nAniHash_On, GameDefine::m_nAniHash_Off);
    // CRC-32 of "Base Layer.Idle", so clips and code agree on one hash function.
    EXPECT_EQ(GameDefine::m_nAniHash_Idle, GameDefine::FullPathHash("Idle"));
}

}  // namespace
