#pragma once

#include <cstdint>
#include <string_view>

// What a nickname may be: 2 to 12 characters of well-formed UTF-8, no spaces or control
// characters, and the characters the device's language allows. A Korean device allows digits,
// Latin letters and Hangul syllables only; any other device refuses a set of symbols. The other
// rule allows every name the Korean one does, so the host judges by it.
class NickNameRule {
public:
    static constexpr size_t kMinLength = 2;
    static constexpr size_t kMaxLength = 12;

    // The text id of the refusal of `strName` (0 when it may be used) for a player now called
    // `strCurrent`: 56 for a space, 58 for anything else.
    static int32_t Check(std::string_view strName, std::string_view strCurrent, bool bKoreanDevice);
};
