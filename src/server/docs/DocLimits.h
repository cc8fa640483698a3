#pragma once

#include <cstddef>
#include <string>

#include "platform/services/DocValue.h"

// Bounds on what a document may hold, so one client cannot grow the store or the host's memory
// without end, and so every stored document can be read back.
class DocLimits {
public:
    static constexpr size_t kMaxDocumentBytes = 1 << 20;  // encoded size
    static constexpr int kMaxDepth = 20;                  // the document itself is depth 1
    static constexpr size_t kMaxKeyBytes = 1500;

    // What is wrong with `fields` (too deep, a key too long, a number that is not finite), or "".
    static std::string Problem(const DocMap& fields);
    // What is wrong with a document of this encoded size, or "".
    static std::string SizeProblem(size_t encodedBytes);
};
