// A document as a client sends it in a write (the protocol's MapValue): what the host reads and its
// bounds let through, as the host lets it through, is written again and reads back to the same
// document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "platform/services/DocProto.h"
#include "server/docs/DocLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    sparkduel::services::MapValue message;
    if (!message.ParseFromArray(data, static_cast<int>(size))) {
        return 0;
    }
    DocMap document;
    std::string error;
    if (!DocProto::Read(message, &document, &error)) {
        return 0;
    }
    // Refused before it is stored; a NaN, which equals nothing, would not compare equal below.
    if (!DocLimits::Problem(document).empty()) {
        return 0;
    }
    sparkduel::services::MapValue written;
    DocProto::Write(document, &written);
    DocMap again;
    if (!DocProto::Read(written, &again, &error) || !(again == document)) {
        std::abort();
    }
    return 0;
}
