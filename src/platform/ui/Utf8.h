#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Character arithmetic on UTF-8 text: lengths and positions count characters (code points),
// not bytes, so a Korean syllable is one character. A byte that does not start a well-formed
// sequence counts as one character of its own.
class Utf8 {
public:
    static size_t Length(std::string_view text);
    // Byte offset of character `index` (the text's size when it is at or past the end).
    static size_t ByteOffset(std::string_view text, size_t index);
    // The first `count` characters.
    static std::string Prefix(std::string_view text, size_t count);
    static std::string Insert(std::string_view text, size_t index, std::string_view insert);
    // Removes `count` characters starting at character `index`.
    static std::string Erase(std::string_view text, size_t index, size_t count);

private:
    // Bytes of the character starting at `pos`.
    static size_t SequenceLength(std::string_view text, size_t pos);
};
