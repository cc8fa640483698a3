// A document as an operator types it for `sparkduel-tool docs set`: what parses is written back
// as JSON and parses again to the same document, types and field order included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "server/docs/DocJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    DocMap document;
    std::string error;
    if (!DocJson::Parse(fuzz::Text(data, size), &document, &error)) {
        return 0;
    }
    DocMap again;
    if (!DocJson::Parse(DocJson::Write(document), &again, &error) || !(again == document)) {
        std::abort();
    }
    return 0;
}
