#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>

// A game version of three dot-separated whole numbers: major, minor, patch. Compared number by
// number, so 1.2.3 is below 1.2.10 and 2.0.0 above 1.99.999.
struct AppVersion {
    int64_t m_nMajor = 0;
    int64_t m_nMinor = 0;
    int64_t m_nPatch = 0;

    // None unless the text is exactly three numbers of up to nine digits joined by ".".
    static std::optional<AppVersion> Parse(std::string_view text);

    friend auto operator<=>(const AppVersion& a, const AppVersion& b) {
        return std::tie(a.m_nMajor, a.m_nMinor, a.m_nPatch) <=> std::tie(b.m_nMajor, b.m_nMinor, b.m_nPatch);
    }
    friend bool operator==(const AppVersion&, const AppVersion&) = default;
};
