#include "economy/NickNameRule.h"

#include <optional>
#include <string_view>
#include <vector>

namespace {
constexpr int32_t kTextNoSpace = 56;
constexpr int32_t kTextInvalid = 58;

// The code points of well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF);
// none for anything else, which no name may hold.
std::optional<std::vector<char32_t>> Decode(std::string_view text) {
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        char32_t point = lead;
        char32_t least = 0;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07u;
            least = 0x10000;
        } else if (lead >= 0xE0) {
            length = lead <= 0xEF ? 3 : 0;
            point = lead & 0x0Fu;
            least = 0x800;
        } else if (lead >= 0xC2) {
            length = 2;
            point = lead & 0x1Fu;
            least = 0x80;
        } else if (lead >= 0x80) {
            length = 0;
        }
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return std::nullopt;
            }
            point = (point << 6) | (next & 0x3Fu);
        }
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return std::nullopt;
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\u00A0' || c == U'\u3000' || (c >= U'\u2000' && c <= U'\u200B');
}

// Control and formatting characters would break the name's line wherever it is shown (the top
// bar, the opponent's screen).
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200C && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// A Korean device allows digits, Latin letters and Hangul syllables only.
bool KoreanDeviceAllows(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= U'\uAC00' && c <= U'\uD7A3');
}

// Any other device refuses these symbols.
bool OtherDeviceRefuses(char32_t c) {
    constexpr std::u32string_view refused = U"~!@#$%^&*()=+|\\/:;?\"<>'";
    return refused.find(c) != std::u32string_view::npos;
}

}  // namespace

int32_t NickNameRule::Check(std::string_view strName, std::string_view strCurrent, bool bKoreanDevice) {
    if (strName.empty()) {
        return kTextInvalid;
    }
    const std::optional<std::vector<char32_t>> points = Decode(strName);
    if (!points) {
        return kTextInvalid;
    }
    if (points->size() < kMinLength || points->size() > kMaxLength) {
        return kTextInvalid;
    }
    for (char32_t c : *points) {
        if (IsSpace(c)) {
            return kTextNoSpace;
        }
    }
    for (char32_t c : *points) {
        const bool allowed = bKoreanDevice ? KoreanDeviceAllows(c) : !OtherDeviceRefuses(c);
        if (!allowed || IsControl(c)) {
            return kTextInvalid;
        }
    }
    return strName == strCurrent ? kTextInvalid : 0;
}
