/*
 * Reads a dotted version in one pass, refusing anything malformed instead of guessing.
 */
#include "account/AppVersion.h"

#include <array>

std::optional<AppVersion> AppVersion::Parse(std::string_view text) {
    std::array<int64_t, 3> parts{};
    size_t part = 0;
    size_t digits = 0;
    for (const char c : text) {
        if (c == '.') {
            if (digits == 0 || ++part == parts.size()) {
                return std::nullopt;
            }
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 9) {
            parts[part] = parts[part] * 10 + (c - '0');
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    if (part != parts.size() - 1 || digits == 0) {
        return std::nullopt;
    }
    return AppVersion{parts[0], parts[1], parts[2]};
}
