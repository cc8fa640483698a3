/*
 * Builds a document path from two parts and refuses any part that breaks the naming rules. Parse
 * splits the text and hands both halves to Of, so the rules are applied in one place. Failures
 * come back as nullopt with a sentence in `error`, which is left alone on success.
 */
#include "server/docs/DocPath.h"

#include <cstdint>

namespace {

// Error texts quote the path; a huge one is cut so the log line stays readable.
std::string Quoted(const std::string& text) {
    constexpr size_t kShown = 80;
    return "\"" + (text.size() <= kShown ? text : text.substr(0, kShown) + "...") + "\"";
}

// Well-formed UTF-8 only (no overlong forms, no surrogates), as every database takes it.
bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        uint32_t point = lead;
        if (lead >= 0x80) {
            // The lead byte's top bits give the length: 110 means 2, 1110 means 3, 11110 means 4.
            // A stray continuation byte such as 0x80 gets 0 and is refused.
            length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
            if (length == 0 || i + length > text.size()) {
                return false;
            }
            // Keeps the lead's payload bits: the mask is 0x1f for two bytes, 0x0f for three and
            // 0x07 for four.
            point = lead & (0x7f >> length);
            for (size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xc0) != 0x80) {
                    return false;
                }
                point = (point << 6) | (next & 0x3f);
            }
            // Indexed by length. The bytes C0 80 decode to 0, below the 0x80 that two bytes must
            // reach, so they are refused as overlong.
            constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
            if (point < kSmallest[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Returns the end of a sentence that Of starts with "the collection" or "the document id", or ""
// for a good part.
std::string PartProblem(const std::string& part) {
    if (part.empty()) {
        return "is empty";
    }
    if (part.size() > DocPath::kMaxPartBytes) {
        return "is longer than " + std::to_string(DocPath::kMaxPartBytes) + " bytes";
    }
    if (part == "." || part == "..") {
        return "may not be \".\" or \"..\"";
    }
    if (!IsUtf8(part)) {
        return "is not UTF-8 text";
    }
    // Going byte by byte is enough, since the bytes of a longer UTF-8 character are all 0x80 or
    // above and match none of these tests.
    for (unsigned char c : part) {
        if (c == '/') {
            return "may not contain \"/\"";
        }
        if (c < 0x20 || c == 0x7f) {
            return "may not contain control characters";
        }
    }
    return "";
}

}  // namespace

std::optional<DocPath> DocPath::Of(std::string collection, std::string document, std::string* error) {
    // Pairs hold pointers, so the strings are not copied and can still be moved into the result.
    for (const auto& [name, part] :
         {std::pair{"collection", &collection}, std::pair{"document id", &document}}) {
        const std::string problem = PartProblem(*part);
        if (!problem.empty()) {
            *error = std::string("the ") + name + " " + problem;
            return std::nullopt;
        }
    }
    return DocPath{std::move(collection), std::move(document)};
}

std::optional<DocPath> DocPath::Parse(const std::string& text, std::string* error) {
    const size_t slash = text.find('/');
    if (slash == std::string::npos) {
        *error = Quoted(text) + " is not a document path of the form Collection/Document";
        return std::nullopt;
    }
    // Only the first slash splits. "User/a/b" gives the document id "a/b", which Of then refuses
    // for its slash.
    auto path = Of(text.substr(0, slash), text.substr(slash + 1), error);
    if (!path) {
        *error = Quoted(text) + " is not a document path: " + *error;
    }
    return path;
}
