// A document's stored bytes, as the store reads them back from its database (a file an operator
// may have copied, or a database shared with other hosts): what decodes is written again, reads
// back to the same bytes, merges into a stored document and passes the bounds check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "server/docs/DocCodec.h"
#include "server/docs/DocLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string bytes = fuzz::Text(data, size);
    DocMap document;
    std::string error;
    if (!DocCodec::Decode(bytes, &document, &error)) {
        return 0;
    }
    const std::string written = DocCodec::Encode(document);
    DocMap again;
    if (!DocCodec::Decode(written, &again, &error) || DocCodec::Encode(again) != written) {
        std::abort();
    }
    DocMap merged{{"UID", "u"}, {"Card", DocMap{{"1", DocMap{{"Level", 1}}}}}};
    merged.Merge(document);
    DocLimits::Problem(merged);
    return 0;
}
