/*
 * Steps through UTF-8 one character at a time to turn character positions into byte offsets, on
 * which the editing functions then cut.
 */
#include "platform/ui/Utf8.h"

// Needs `pos` inside the text, and returns at least 1, so the loops that add it up finish. The
// lead byte gives the length: EA B0 80 starts with 1110, so it needs 3 bytes.
size_t Utf8::SequenceLength(std::string_view text, size_t pos) {
    auto lead = static_cast<unsigned char>(text[pos]);
    size_t need = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
    if (need <= 1 || pos + need > text.size()) {
        return 1;
    }
    // Each following byte must have the form 10xxxxxx; otherwise the lead byte counts alone.
    for (size_t i = 1; i < need; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return need;
}

size_t Utf8::Length(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos += SequenceLength(text, pos)) {
        ++count;
    }
    return count;
}

size_t Utf8::ByteOffset(std::string_view text, size_t index) {
    size_t pos = 0;
    for (size_t i = 0; i < index && pos < text.size(); ++i) {
        pos += SequenceLength(text, pos);
    }
    return pos;
}

std::string Utf8::Prefix(std::string_view text, size_t count) {
    return std::string(text.substr(0, ByteOffset(text, count)));
}

std::string Utf8::Insert(std::string_view text, size_t index, std::string_view insert) {
    size_t at = ByteOffset(text, index);
    std::string out(text.substr(0, at));
    out.append(insert);
    out.append(text.substr(at));
    return out;
}

std::string Utf8::Erase(std::string_view text, size_t index, size_t count) {
    size_t from = ByteOffset(text, index);
    // The count starts at the cut: erasing 1 character at index 1 of "a가b" gives from 1 and to 4.
    size_t to = from + ByteOffset(text.substr(from), count);
    std::string out(text.substr(0, from));
    out.append(text.substr(to));
    return out;
}
