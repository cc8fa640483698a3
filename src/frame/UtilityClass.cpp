/*
 * Turns values into display text, enumeration values into names and icons, and clock readings into
 * the numbers that timers use. The StrFormat overloads pass their arguments to FormatInto, which
 * walks the format and hands each placeholder's value to ToString; the specifier then decides
 * between Shortest, Fixed and Group. The time getters go through ReadLocalClock, which asks the
 * replaceable clock and zone sources on each call. The format buffer and the two sources are
 * shared state held in function-local statics, and no lock guards their use.
 */
#include "frame/UtilityClass.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <type_traits>

#include "frame/GameDefine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "tables/TableManager.h"

namespace {

std::string& SharedBuffer() {
    // Room for 256 characters is set aside on first use, so that ordinary texts are built without
    // growing the buffer.
    static std::string buffer = [] {
        std::string b;
        b.reserve(256);
        return b;
    }();
    return buffer;
}

// Never holds an empty function: SetClockSource puts the system clock back instead, so
// ReadLocalClock can call the source unchecked.
UtilityClass::ClockSource& Clock() {
    static UtilityClass::ClockSource source = [] { return std::chrono::system_clock::now(); };
    return source;
}

// Starts empty, which ReadLocalClock takes as no zone given; unlike the clock, this source has to
// be tested before it is called.
UtilityClass::ZoneSource& Zone() {
    static UtilityClass::ZoneSource source;
    return source;
}

std::string NonFiniteName(double v) {
    return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
}

// Inserts a comma between every three digits of the integer part; a text without digits there
// (an infinity, NaN) is left as it is.
std::string Group(std::string digits) {
    // A leading minus is stepped over so that it does not count as a digit: "-123" must not become
    // "-,123".
    size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    size_t end = start;
    while (end < digits.size() && std::isdigit(static_cast<unsigned char>(digits[end]))) {
        ++end;
    }
    // Works from the right, so an insertion never shifts a position still to be visited. For
    // "-1234567.50" start is 1 and end is 8: commas go in at 5 and then at 2, giving
    // "-1,234,567.50".
    for (size_t i = end; i > start + 3;) {
        i -= 3;
        digits.insert(i, ",");
    }
    return digits;
}

// Fixed-point text of `v` with `decimals` decimals, halves rounded away from zero on the exact value.
std::string Fixed(double v, int decimals) {
    if (!std::isfinite(v)) {
        return NonFiniteName(v);
    }
    // Rounding works on the absolute value, which is what sends halves away from zero; the sign is
    // put back at the end.
    bool negative = std::signbit(v);
    char buf[512];
    // Enough extra digits to see the exact binary value around the rounding digit.
    std::snprintf(buf, sizeof buf, "%.*f", decimals + 40, std::fabs(v));
    std::string s = buf;
    size_t dot = s.find('.');
    // Both the length of the text to keep and the index of the first digit dropped. 1.005 with two
    // decimals prints as 1.00499..., so the digit at this index is 4 and the result is "1.00".
    size_t keep = dot + 1 + static_cast<size_t>(decimals);
    bool roundUp = s[keep] >= '5';
    s.resize(keep);
    if (roundUp) {
        int i = static_cast<int>(s.size()) - 1;
        // Carries the one leftwards, passing over the dot. 9.996 with two decimals keeps "9.99",
        // turns every 9 into 0 and runs off the front, so a 1 is inserted to give "10.00".
        for (; i >= 0; --i) {
            if (s[static_cast<size_t>(i)] == '.') {
                continue;
            }
            if (s[static_cast<size_t>(i)] == '9') {
                s[static_cast<size_t>(i)] = '0';
            } else {
                ++s[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            s.insert(s.begin(), '1');
        }
    }
    if (decimals == 0) {
        s.pop_back();  // the dot
    }
    // A value that rounds to nothing loses its sign: -0.4 without decimals gives "0", not "-0".
    bool zero = s.find_first_not_of("0.") == std::string::npos;
    return (negative && !zero) ? "-" + s : s;
}

// The general form: the shortest digits that read back as the same number, written plainly while
// the decimal exponent lies from -4 to below `plainDigits` (7 for a float, 15 for a double), and
// as d.dddE+XX beyond.
template <class F>
std::string Shortest(F v) {
    constexpr int plainDigits = std::is_same_v<F, float> ? 7 : 15;
    if (!std::isfinite(v)) {
        return NonFiniteName(static_cast<double>(v));
    }
    char buf[64];
    // Called without a precision, to_chars gives the fewest digits that read back as the same F.
    // The scientific form has one fixed shape, so it can be taken apart below: 123.45 arrives as
    // "1.2345e+02" and becomes digits "12345" with exponent 2.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view text(buf, static_cast<size_t>(end - buf));
    const bool negative = text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    // from_chars accepts a minus but no plus, so the plus has to go first or the exponent would
    // stay 0.
    if (exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    std::string out = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent >= -4 && exponent < plainDigits) {
        const int point = exponent + 1;  // digits before the decimal point
        // The point falls before all the digits: 0.00012 has digits "12" and exponent -4, so point
        // is -3 and three zeros follow "0.".
        if (point <= 0) {
            out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
        } else if (point >= count) {
            out += digits + std::string(static_cast<size_t>(point - count), '0');
        } else {
            out += digits.substr(0, static_cast<size_t>(point)) + "." +
                   digits.substr(static_cast<size_t>(point));
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (count > 1) {
        out += "." + digits.substr(1);
    }
    std::string power = std::to_string(std::abs(exponent));
    // The exponent has at least two digits: a float of 10000000 has exponent 7, just past the
    // plain range, and is written "1E+07".
    if (power.size() < 2) {
        power.insert(power.begin(), '0');
    }
    return out + "E" + (exponent < 0 ? "-" : "+") + power;
}

// Reads the number after the specifier's letter. A letter alone, or no specifier, gives the
// fallback; anything but a whole number gives -1, and since a minus is read as well, callers test
// for any negative result.
int SpecifierDigits(std::string_view spec, int fallback) {
    if (spec.size() <= 1) {
        return fallback;
    }
    int n = 0;
    auto [ptr, ec] = std::from_chars(spec.data() + 1, spec.data() + spec.size(), n);
    return ec == std::errc() && ptr == spec.data() + spec.size() ? n : -1;
}

}  // namespace

std::string UtilityClass::ToString(const FormatArg& arg, std::string_view spec) {
    const auto& v = arg.value();
    char kind = spec.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(spec[0])));
    // Strings and booleans return before the specifier is looked at, so "{0:N2}" on a string
    // prints it unchanged and logs nothing.
    if (const std::string* s = std::get_if<std::string>(&v)) {
        return *s;
    }
    if (const bool* b = std::get_if<bool>(&v)) {
        return *b ? "True" : "False";
    }
    bool integral = std::holds_alternative<int64_t>(v) || std::holds_alternative<uint64_t>(v);
    double asDouble = std::visit(
        [](const auto& x) -> double {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(x)>>) {
                return static_cast<double>(x);
            } else {
                // Strings have already returned above; this branch is there because the visitor
                // must compile for every alternative the value can hold.
                return 0;
            }
        },
        v);
    auto integerText = [&]() {
        if (const int64_t* i = std::get_if<int64_t>(&v)) {
            return std::to_string(*i);
        }
        return std::to_string(std::get<uint64_t>(v));
    };
    switch (kind) {
        case '\0':
            if (integral) {
                return integerText();
            }
            // A float is written from its own type. Widened to double first, 0.1f would need the
            // digits 0.10000000149011612 to read back the same.
            if (const float* f = std::get_if<float>(&v)) {
                return Shortest(*f);
            }
            return Shortest(std::get<double>(v));
        case 'D': {
            int digits = SpecifierDigits(spec, 1);
            // D is for whole numbers only; a float or an unreadable digit count goes to the error
            // below.
            if (!integral || digits < 0) {
                break;
            }
            std::string text = integerText();
            bool negative = text[0] == '-';
            std::string body = negative ? text.substr(1) : text;
            // Zeros go between sign and digits, and the sign does not count towards the width: -5
            // with "D3" gives "-005". Longer numbers are not cut.
            if (static_cast<int>(body.size()) < digits) {
                body.insert(0, static_cast<size_t>(digits) - body.size(), '0');
            }
            return negative ? "-" + body : body;
        }
        case 'N':
        case 'F': {
            int digits = SpecifierDigits(spec, 2);
            if (digits < 0) {
                break;
            }
            // Without decimals an integer is written from its own digits, because a double cannot
            // hold every whole number beyond 2 to the power of 53.
            std::string text = integral && digits == 0 ? integerText() : Fixed(asDouble, digits);
            return kind == 'N' ? Group(text) : text;
        }
        default:
            break;
    }
    // Reached by an unknown letter, by D on a fractional type and by a bad digit count. The value
    // is still written, in its general form, so the text stays usable.
    Log::Error("StrFormat: unknown format specifier \"" + std::string(spec) + "\"");
    return integral ? integerText() : Shortest(asDouble);
}

// Copies the format into the shared buffer and replaces placeholders on the way. ToString builds
// its result in strings of its own and does not come back here, so the buffer is not overwritten
// halfway.
std::string UtilityClass::FormatInto(std::string_view format, const FormatArg* args, size_t count) {
    std::string& out = SharedBuffer();
    out.clear();
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and uses no
        // argument. A single closing brace outside a placeholder is copied as it stands.
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            Log::Error("StrFormat: unclosed placeholder in \"" + std::string(format) + "\"");
            out.append(format.substr(i));
            break;
        }
        std::string_view item = format.substr(i + 1, close - i - 1);
        std::string_view spec;
        // The specifier is cut off before the comma is looked for, leaving index and width.
        // "{0,8:N0}" splits into index 0, width 8 and "N0"; 1234 becomes "1,234" and gets three
        // spaces in front.
        if (size_t colon = item.find(':'); colon != std::string_view::npos) {
            spec = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int width = 0;
        if (size_t comma = item.find(','); comma != std::string_view::npos) {
            std::string_view w = item.substr(comma + 1);
            // A width that cannot be read leaves 0, which means no padding.
            std::from_chars(w.data(), w.data() + w.size(), width);
            item = item.substr(0, comma);
        }
        size_t index = 0;
        auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), index);
        // The whole item has to be a number below count, so "{}" and "{x}" fail here as well. The
        // placeholder is then written out as it stands and the rest of the format is still
        // processed.
        if (ec != std::errc() || ptr != item.data() + item.size() || index >= count) {
            Log::Error("StrFormat: placeholder {" + std::string(item) + "} has no value in \"" +
                       std::string(format) + "\"");
            out.append(format.substr(i, close - i + 1));
            i = close;
            continue;
        }
        std::string text = ToString(args[index], spec);
        size_t pad = static_cast<size_t>(std::abs(width)) > text.size() ? std::abs(width) - text.size() : 0;
        // A positive width pads on the left and so aligns right; a negative one pads on the right.
        // Text longer than the width is kept whole.
        if (width > 0) {
            out.append(pad, ' ');
        }
        out += text;
        if (width < 0) {
            out.append(pad, ' ');
        }
        i = close;
    }
    // A copy leaves the function, because the next call clears the buffer.
    return std::string(out);
}

std::string UtilityClass::StrFormat(std::string_view format, const FormatArg& a0) {
    return FormatInto(format, &a0, 1);
}

std::string UtilityClass::StrFormat(std::string_view format, const FormatArg& a0, const FormatArg& a1) {
    const FormatArg args[] = {a0, a1};
    return FormatInto(format, args, 2);
}

std::string UtilityClass::StrFormat(std::string_view format, const FormatArg& a0, const FormatArg& a1,
                                    const FormatArg& a2) {
    const FormatArg args[] = {a0, a1, a2};
    return FormatInto(format, args, 3);
}

std::string UtilityClass::StrFormat(std::string_view format, const std::vector<FormatArg>& args) {
    return FormatInto(format, args.data(), args.size());
}

// A type without a case of its own gets the default text instead of an empty one; the look-ups by
// type below do the same.
std::string UtilityClass::GetStringRarity(RARITY_TYPE type) {
    switch (type) {
        case RARITY_TYPE::RARE:
            return TableManager::Instance().GetText(8);
        case RARITY_TYPE::EPIC:
            return TableManager::Instance().GetText(9);
        case RARITY_TYPE::LEGEND:
            return TableManager::Instance().GetText(10);
        default:
            return TableManager::Instance().GetText(7);
    }
}

std::string UtilityClass::GetStringCardType(CARD_TYPE type) {
    switch (type) {
        case CARD_TYPE::BUFF:
            return TableManager::Instance().GetText(12);
        case CARD_TYPE::ACTION:
            return TableManager::Instance().GetText(13);
        default:
            return TableManager::Instance().GetText(11);
    }
}

std::string UtilityClass::GetStringStatType(STAT_TYPE type) {
    switch (type) {
        case STAT_TYPE::SPEED:
            return TableManager::Instance().GetText(28);
        case STAT_TYPE::DEFENSE:
            return TableManager::Instance().GetText(29);
        case STAT_TYPE::HP:
            return TableManager::Instance().GetText(30);
        case STAT_TYPE::CRI_RATE:
            return TableManager::Instance().GetText(31);
        case STAT_TYPE::CRI_DMG:
            return TableManager::Instance().GetText(32);
        default:
            return TableManager::Instance().GetText(27);
    }
}

std::string UtilityClass::GetStringStatIcon(STAT_TYPE type) {
    switch (type) {
        case STAT_TYPE::SPEED:
            return GameDefine::m_strStatIconSpeed;
        case STAT_TYPE::DEFENSE:
            return GameDefine::m_strStatIconDefense;
        case STAT_TYPE::HP:
            return GameDefine::m_strStatIconHP;
        case STAT_TYPE::CRI_RATE:
            return GameDefine::m_strStatIconCriRate;
        case STAT_TYPE::CRI_DMG:
            return GameDefine::m_strStatIconCriDmg;
        default:
            return GameDefine::m_strStatIconAttack;
    }
}

std::string UtilityClass::GetStringPuzzleIcon(RARITY_TYPE type) {
    switch (type) {
        case RARITY_TYPE::RARE:
            return GameDefine::m_strIconPuzzleRare;
        case RARITY_TYPE::EPIC:
            return GameDefine::m_strIconPuzzleEpic;
        case RARITY_TYPE::LEGEND:
            return GameDefine::m_strIconPuzzleLegend;
        default:
            return GameDefine::m_strIconPuzzleCommon;
    }
}

std::string UtilityClass::GetStringPuzzleIconMini(RARITY_TYPE type) {
    // Only LEGEND has a separate mini icon; the other rarities share the full-size one.
    return type == RARITY_TYPE::LEGEND ? GameDefine::m_strIconPuzzleLegendMini : GetStringPuzzleIcon(type);
}

float UtilityClass::GetUIRatioValue(float v) {
    // Works out as v times width over 1080: on a screen 1440 wide, 30 becomes 40.
    return (static_cast<float>(Screen::width()) / 1080.0f - 1.0f) * v + v;
}

void UtilityClass::SetClockSource(ClockSource source) {
    // Calling an empty std::function throws, so an empty source brings back the system clock.
    Clock() = source ? std::move(source) : [] { return std::chrono::system_clock::now(); };
}

void UtilityClass::SetZoneSource(ZoneSource source) {
    Zone() = std::move(source);
}

namespace {

// Calendar fields and second count taken from one clock reading, so both describe the same moment.
struct LocalClock {
    std::tm tm{};
    int64_t secondsSinceYearOne = 0;
};

LocalClock ReadLocalClock() {
    auto now = Clock()();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    // to_time_t may round; whole seconds are wanted, truncated.
    auto secs = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
    t = static_cast<std::time_t>(secs);
    LocalClock c;
    int64_t offset = 0;
    // Falls back to the device's zone both when no source is set and when the source has no answer
    // yet.
    if (const std::optional<int32_t> zone = Zone() ? Zone()() : std::nullopt) {
        offset = *zone;
        // Adding the offset and then splitting the sum as UTC gives the zone's own calendar
        // fields: at 15:00 UTC an offset of 32400 gives 00:00 of the next day.
        const auto shifted = static_cast<std::time_t>(secs + offset);
        gmtime_r(&shifted, &c.tm);
    } else {
        localtime_r(&t, &c.tm);
        // tm_gmtoff already contains daylight saving time, so the second count agrees with the
        // fields.
        offset = c.tm.tm_gmtoff;
    }
    // Seconds between 0001-01-01 and 1970-01-01 in the proleptic Gregorian calendar.
    constexpr int64_t kEpochFromYearOne = 62135596800LL;
    // The count is in local time, so the same instant gives another number under another offset.
    c.secondsSinceYearOne = static_cast<int64_t>(secs) + offset + kEpochFromYearOne;
    return c;
}

}  // namespace

int64_t UtilityClass::GetServerTimeSecond() {
    return ReadLocalClock().secondsSinceYearOne;
}

int32_t UtilityClass::GetServerTimeDay() {
    std::tm tm = ReadLocalClock().tm;
    // tm_year counts from 1900 and tm_mon from 0. Later days give larger numbers, so results can
    // be compared, but their difference is not a number of days.
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

int32_t UtilityClass::GetServerTimeHourMin() {
    std::tm tm = ReadLocalClock().tm;
    // Seconds are included despite the method's name: 13:05:09 gives 47109.
    return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

// Returns the index of the first threshold above the rating, which requires m_arrRatingClass to be
// in ascending order. A rating equal to a threshold has passed it: with thresholds 100 and 200, 99
// gives 0 and 100 gives 1. From the last threshold on, the class is the size of the table.
int32_t UtilityClass::GetClass(int32_t rating) {
    const auto& classes = GameDefine::m_arrRatingClass;
    for (size_t i = 0; i < classes.size(); ++i) {
        if (classes[i] > rating) {
            return static_cast<int32_t>(i);
        }
    }
    return static_cast<int32_t>(classes.size());
}
