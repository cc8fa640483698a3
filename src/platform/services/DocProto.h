#pragma once

#include <string>

#include "platform/services/DocValue.h"
#include "services.pb.h"

// Documents in the protocol's form, for the document client and the host. Reading is bounded: a
// message nested deeper than a document may be is refused rather than followed.
class DocProto {
public:
    static constexpr int kMaxDepth = 20;  // the document itself is depth 1

    static void Write(const DocMap& document, sparkduel::services::MapValue* out);
    // False with `error` set for a value with no kind or nesting beyond kMaxDepth.
    static bool Read(const sparkduel::services::MapValue& in, DocMap* document, std::string* error);
};
