/*
 * Fills lines greedily. Break cuts the text at line feeds, and BreakParagraph adds the pieces of
 * each paragraph to a line while the caller's measure says it still fits. Pieces are views into
 * the caller's text, but finished lines are copies and may outlive it. Stepping by SequenceLength
 * keeps valid UTF-8 characters whole.
 */
#include "platform/render/TextLayout.h"

#include <cstdint>

namespace {

// Length in bytes of the UTF-8 sequence that starts at text[i]; a broken sequence counts as one.
size_t SequenceLength(std::string_view text, size_t i) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t n = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 1;
    // A sequence cut off by the end of the text counts as one byte, so callers never step past the
    // end.
    return i + n <= text.size() ? n : 1;
}

// Expects one non-empty sequence as measured by SequenceLength; the bytes E4 B8 AD give 0x4E2D.
// Continuation bytes are masked, not checked.
uint32_t CodePoint(std::string_view s) {
    auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[k])); };
    switch (s.size()) {
        case 2:
            return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3:
            return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        case 4:
            return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
        default:
            return b(0);
    }
}

// CJK punctuation, kana, Chinese characters and full-width forms. Hangul is not among them, so
// Korean breaks at its spaces.
bool BreaksAnywhere(uint32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Pieces a line may break between: a run of spaces, a word, or one character that breaks anywhere.
std::vector<std::string_view> Pieces(std::string_view paragraph) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    enum class Kind { None, Space, Word } kind = Kind::None;
    for (size_t i = 0; i < paragraph.size();) {
        size_t n = SequenceLength(paragraph, i);
        uint32_t c = CodePoint(paragraph.substr(i, n));
        Kind k = c == ' ' || c == '\t' ? Kind::Space : Kind::Word;
        bool alone = BreaksAnywhere(c);
        // A change between spaces and word, or a character that stands alone, closes the piece
        // before it: "ab 中c" gives "ab", " ", "中" and "c".
        if (i > start && (k != kind || alone)) {
            pieces.push_back(paragraph.substr(start, i - start));
            start = i;
        }
        kind = alone ? Kind::None : k;
        i += n;
        if (alone) {
            pieces.push_back(paragraph.substr(start, i - start));
            start = i;
        }
    }
    if (start < paragraph.size()) {
        pieces.push_back(paragraph.substr(start));
    }
    return pieces;
}

void TrimEnd(std::string& line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        line.pop_back();
    }
}

void BreakParagraph(std::string_view paragraph, float width, const TextLayout::Measure& measure,
                    std::vector<std::string>* lines) {
    std::string line;
    bool wrapped = false;
    auto flush = [&] {
        TrimEnd(line);
        lines->push_back(line);
        line.clear();
        wrapped = true;
    };
    for (std::string_view piece : Pieces(paragraph)) {
        bool space = piece.front() == ' ' || piece.front() == '\t';
        // Before the first wrap the spaces are kept, so a paragraph's own indentation survives.
        if (line.empty() && space && wrapped) {
            continue;  // a wrapped line does not start with the space it broke at
        }
        // The whole line is measured again with each piece, rather than adding up the widths of
        // pieces. With one unit per character and a width of 4, "aa bb" becomes "aa" and "bb".
        std::string candidate = line + std::string(piece);
        if (measure(candidate) <= width) {
            line = std::move(candidate);
            continue;
        }
        if (space) {
            flush();
            continue;
        }
        if (!line.empty()) {
            flush();
        }
        if (measure(piece) <= width) {
            line = std::string(piece);
            continue;
        }
        // Too long for any line: as many characters on each line as fit, at least one.
        for (size_t i = 0; i < piece.size();) {
            size_t n = SequenceLength(piece, i);
            std::string next = line + std::string(piece.substr(i, n));
            // After the flush the same character is tried again on an empty line, where it is
            // taken without measuring; this ends the loop even when one character is wider than
            // the area. The last part stays in the line, so later pieces can follow it.
            if (!line.empty() && measure(next) > width) {
                flush();
                continue;
            }
            line = std::move(next);
            i += n;
        }
    }
    TrimEnd(line);
    lines->push_back(line);
}

}  // namespace

std::vector<std::string> TextLayout::Break(std::string_view text, float width, const Measure& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Each line feed starts another paragraph, even an empty one: "a\n" gives "a" and an empty
    // line, and an empty text gives one empty line.
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.remove_suffix(1);
        }
        if (width <= 0 || paragraph.empty()) {
            lines.emplace_back(paragraph);
        } else {
            BreakParagraph(paragraph, width, measure, &lines);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}
