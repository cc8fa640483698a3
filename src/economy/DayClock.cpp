/*
 * Converts Unix time into the economy's local seconds and calendar date, and reads the zone's text
 * form. Seconds and Today add the same zone offset, so a stored time and a stored day agree on
 * when midnight falls.
 */
#include "economy/DayClock.h"

#include <cctype>

namespace {

constexpr int64_t kDaySeconds = 86400;
constexpr int32_t kMaxZoneSeconds = 14 * 3600;

// Division rounding towards the past: a time before 1970 falls on the day it is in.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    // C++ division cuts towards zero: -1 / 86400 gives 0, and the correction makes it day -1.
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// The civil date of a day number counted from 1970-01-01 (Howard Hinnant's days-to-civil).
int32_t CivilDate(int64_t days) {
    // Counts from 1 March of year 0, so that a leap day ends its year. Day 0 becomes 719468: era
    // 4, year 369 of the era, day 306 of the year, which comes out as 19700101.
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return static_cast<int32_t>(year * 10000 + month * 100 + day);
}

// One to `most` decimal digits at `pos`, moving past them.
std::optional<int32_t> Digits(const std::string& text, size_t& pos, size_t most) {
    size_t end = pos;
    int32_t value = 0;
    // The cast matters because std::isdigit is undefined for negative char values.
    while (end < text.size() && end - pos < most && std::isdigit(static_cast<unsigned char>(text[end]))) {
        value = value * 10 + (text[end] - '0');
        ++end;
    }
    if (end == pos) {
        return std::nullopt;
    }
    pos = end;
    return value;
}

}  // namespace

std::optional<int32_t> DayClock::ParseZone(const std::string& text) {
    size_t pos = text.rfind("UTC", 0) == 0 ? 3 : 0;
    // "UTC" alone is offset 0, while an empty text is no zone.
    if (pos == text.size()) {
        return pos == 3 ? std::optional<int32_t>(0) : std::nullopt;
    }
    if (text[pos] != '+' && text[pos] != '-') {
        return std::nullopt;
    }
    const int32_t sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    const std::optional<int32_t> hours = Digits(text, pos, 2);
    if (!hours) {
        return std::nullopt;
    }
    int32_t minutes = 0;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        const size_t start = pos;
        const std::optional<int32_t> read = Digits(text, pos, 2);
        // Minutes need exactly two digits: "+9:30" passes, "+9:3" does not.
        if (!read || pos - start != 2 || *read >= 60) {
            return std::nullopt;
        }
        minutes = *read;
    }
    const int32_t seconds = (*hours * 60 + minutes) * 60;
    // Text left over is refused. The limit is tested before the sign is applied, so it holds both
    // ways: "-3:30" gives -12600.
    if (pos != text.size() || seconds > kMaxZoneSeconds) {
        return std::nullopt;
    }
    return sign * seconds;
}

int64_t DayClock::Seconds() const {
    return m_nUnixSeconds + m_nZoneOffsetSeconds + kUnixEpochFromYearOne;
}

int32_t DayClock::Today() const {
    // At Unix time 0 in zone -1 the sum is -3600, which belongs to 19691231.
    return CivilDate(FloorDiv(m_nUnixSeconds + m_nZoneOffsetSeconds, kDaySeconds));
}
