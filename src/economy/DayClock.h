#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The host's clock as the economy reads it: Unix time and the one zone, set by the operator, whose
// midnight is the daily reset. Stored times are seconds since 0001-01-01 in that zone, as the game
// has always stored them.
class DayClock {
public:
    DayClock(int64_t nUnixSeconds, int32_t nZoneOffsetSeconds)
        : m_nUnixSeconds(nUnixSeconds), m_nZoneOffsetSeconds(nZoneOffsetSeconds) {}

    // Seconds from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
    static constexpr int64_t kUnixEpochFromYearOne = 62135596800LL;

    // "UTC", "UTC+9", "UTC-3:30", "+09:00", "-11": seconds east of UTC, within ±14 hours; nullopt
    // else.
    static std::optional<int32_t> ParseZone(const std::string& text);

    // Seconds since 0001-01-01 in the zone: what "GoldenKeyTime", "ShopResetADTime" and the battle's
    // "StartTime" hold.
    int64_t Seconds() const;
    // The zone's date as year × 10000 + month × 100 + day: what "ServerTimeDay" holds.
    int32_t Today() const;
    int64_t UnixSeconds() const { return m_nUnixSeconds; }
    int32_t ZoneOffsetSeconds() const { return m_nZoneOffsetSeconds; }

private:
    int64_t m_nUnixSeconds;
    int32_t m_nZoneOffsetSeconds;
};
