/*
 * Makes text fit for a single log line by walking its bytes as UTF-8. Escape copies each sequence
 * that PrintableSequence accepts and rewrites other bytes one at a time, while FindControl only
 * locates control characters and Client only shortens. Client therefore leaves control characters
 * in place for a later Escape.
 */
#include "platform/engine/LogText.h"

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` that is no control
// character; 0 when there is none.
size_t PrintableSequence(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Reads the first byte unchecked, so `text` must not be empty.
    const unsigned char lead = byte(0);
    if (lead >= 0x20 && lead < 0x7f) {
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // The second byte has a narrower range after some leads: e0 and f0 would otherwise allow
        // overlong forms, ed the surrogates, and f4 values above U+10FFFF. For example, e0 80 80
        // is refused because 80 is below a0.
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) {
            return 0;
        }
    }
    // U+0080 to U+009F are control characters too.
    if (lead == 0xc2 && byte(1) <= 0x9f) {
        return 0;
    }
    return length;
}

}  // namespace

size_t LogText::FindControl(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // A c2 byte is never a continuation byte in well-formed UTF-8, so testing the pair at
        // every index cannot match inside another character.
        if (c < 0x20 || c == 0x7f || (c == 0xc2 && next >= 0x80 && next <= 0x9f)) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string LogText::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Doubling the backslash keeps a typed backslash and n distinct from an escaped newline.
        if (c == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (const size_t length = PrintableSequence(text.substr(i)); length > 0) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                const auto b = static_cast<unsigned char>(c);
                out += "\\x";
                out += kHex[b >> 4];
                out += kHex[b & 0xf];
            }
        }
        // Only one byte is consumed after a refusal, so decoding restarts at the next one: c2 85
        // becomes \xc2\x85.
        ++i;
    }
    return out;
}

std::string LogText::Client(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    // Cut before a sequence's continuation bytes, so the cut leaves no broken character behind.
    size_t cut = maxBytes;
    // `cut` is a valid index because the text is longer than `maxBytes`. With a bound of 80 and a
    // three-byte character starting at index 79, it steps back to 79 and drops the whole
    // character. The size note comes on top of the bound.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "...(" + std::to_string(text.size()) + " bytes)";
}
