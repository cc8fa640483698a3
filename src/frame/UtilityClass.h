#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/FormatArg.h"
#include "frame/GameEnums.h"

// Shared helpers of the whole game: composite formatting, text and icon names by enumeration,
// screen-ratio scaling, the game clock and the rating class.
class UtilityClass {
public:
    // Composite formatting: "{0}", "{1}", ... with an optional specifier ("{0:D2}", "{0:N2}") and
    // braces doubled to write them. Main thread only: all calls share one buffer.
    static std::string StrFormat(std::string_view format, const FormatArg& a0);
    static std::string StrFormat(std::string_view format, const FormatArg& a0, const FormatArg& a1);
    static std::string StrFormat(std::string_view format, const FormatArg& a0, const FormatArg& a1,
                                 const FormatArg& a2);
    static std::string StrFormat(std::string_view format, const std::vector<FormatArg>& args);

    // One value with a specifier: "D<n>" (integer, at least n digits), "N<n>" (grouped with commas,
    // n decimals), "F<n>" (n decimals); empty gives the general form: for floats and doubles the
    // shortest digits that read back the same, plain for decimal exponents from -4 to below 7
    // (float) or 15 (double), "1E+15" beyond. Halves round away from zero. Infinities and NaN
    // write as "Infinity", "-Infinity" and "NaN" whatever the specifier.
    static std::string ToString(const FormatArg& value, std::string_view specifier = {});

    static std::string GetStringRarity(RARITY_TYPE type);
    static std::string GetStringCardType(CARD_TYPE type);
    static std::string GetStringStatType(STAT_TYPE type);
    static std::string GetStringStatIcon(STAT_TYPE type);
    static std::string GetStringPuzzleIcon(RARITY_TYPE type);
    static std::string GetStringPuzzleIconMini(RARITY_TYPE type);

    // `v` scaled from a 1080-pixel-wide reference screen to the current screen width.
    static float GetUIRatioValue(float v);

    // The game clock: the current time of the clock source (the document store's, once signed in)
    // in the zone of the host's day, which the zone source gives (seconds east of UTC); the
    // device's local zone while it gives none.
    using ClockSource = std::function<std::chrono::system_clock::time_point()>;
    using ZoneSource = std::function<std::optional<int32_t>()>;
    static void SetClockSource(ClockSource source);
    static void SetZoneSource(ZoneSource source);
    // Whole seconds since 0001-01-01 00:00:00 in that zone: the unit of every stored timer.
    static int64_t GetServerTimeSecond();
    // year × 10000 + month × 100 + day.
    static int32_t GetServerTimeDay();
    // Seconds since local midnight.
    static int32_t GetServerTimeHourMin();

    // The rating class 0 to 20 of a rating.
    static int32_t GetClass(int32_t rating);

private:
    static std::string FormatInto(std::string_view format, const FormatArg* args, size_t count);
};
