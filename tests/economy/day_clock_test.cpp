// The host's clock in the zone its operator sets: the zone's text, the stored seconds and the date.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "EconomyFixture.h"
#include "economy/DayClock.h"

namespace {

TEST(DayClockTest, ZonesAreReadInTheirFewForms) {
    struct Case {
        const char* text;
        std::optional<int32_t> seconds;
    };
    const Case cases[] = {
        {"UTC", 0},
        {"UTC+9", 9 * 3600},
        {"UTC-3:30", -(3 * 3600 + 30 * 60)},
        {"+09:00", 9 * 3600},
        {"-11", -11 * 3600},
        {"UTC+14", 14 * 3600},
        {"-12:00", -12 * 3600},
        {"+05:45", 5 * 3600 + 45 * 60},
        {"", std::nullopt},
        {"utc", std::nullopt},
        {"GMT+1", std::nullopt},
        {"9", std::nullopt},
        {"UTC+", std::nullopt},
        {"UTC 9", std::nullopt},
        {"UTC+15", std::nullopt},
        {"UTC+14:30", std::nullopt},
        {"+123", std::nullopt},
        {"+9:3", std::nullopt},
        {"+09:60", std::nullopt},
        {"+09:00 ", std::nullopt},
        {"+09:00:00", std::nullopt},
        {"UTC++9", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayClock::ParseZone(c.text), c.seconds) << '"' << c.text << '"';
    }
}

// Stored times count seconds since 0001-01-01 in the zone, as the game's clock has always counted.
TEST(DayClockTest, SecondsCountFromTheFirstYearInTheZone) {
    EXPECT_EQ(DayClock(0, 0).Seconds(), 62135596800LL);
    EXPECT_EQ(DayClock(1000, 9 * 3600).Seconds(), 62135596800LL + 1000 + 9 * 3600);
    // 2027-01-03 00:00 in the zone, whatever the zone.
    for (const int32_t zone : {-12 * 3600, 0, 9 * 3600, 14 * 3600}) {
        const int64_t midnight = DayClock(UnixAt(20270103, 0, 0, zone), zone).Seconds();
        EXPECT_EQ(midnight % 86400, 0) << zone;
        EXPECT_EQ(midnight / 86400, 739983) << zone;  // days from 0001-01-01 to 2027-01-03
    }
}

// The zone's date against the C library's calendar, over years of instants around the leap days and
// the years' ends, before 1970 too.
TEST(DayClockTest, TheDateIsTheZonesCalendarDate) {
    const int32_t zones[] = {-12 * 3600, -(3 * 3600 + 30 * 60), 0, 9 * 3600, 14 * 3600};
    for (const int32_t zone : zones) {
        for (int64_t unix = -5000000000LL; unix < 5000000000LL; unix += 7919LL * 3607LL) {
            const time_t local = static_cast<time_t>(unix + zone);
            std::tm tm{};
            gmtime_r(&local, &tm);
            const int32_t expected = (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
            ASSERT_EQ(DayClock(unix, zone).Today(), expected) << unix << " in zone " << zone;
        }
    }
    EXPECT_EQ(DayClock(-1, 0).Today(), 19691231);
    EXPECT_EQ(DayClock(UnixAt(20280229, 23, 59), 0).Today(), 20280229);
    EXPECT_EQ(DayClock(UnixAt(20270103, 23, 30), 9 * 3600).Today(), 20270104);
    EXPECT_EQ(DayClock(UnixAt(20270103, 0, 30), -3600).Today(), 20270102);
}

}  // namespace
