#pragma once

#include <string>
#include <string_view>

#include "platform/services/DocValue.h"

// The stored form of a document: compact bytes that keep every value's exact type (an int64
// stays an int64, 1.0 stays a double) and the order of every map's fields.
class DocCodec {
public:
    static std::string Encode(const DocMap& document);
    // False with `error` set for bytes that are not a whole document; never reads past `bytes`
    // and refuses nesting beyond DocLimits::kMaxDepth.
    static bool Decode(std::string_view bytes, DocMap* document, std::string* error);
};
