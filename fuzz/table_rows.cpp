// Table JSON text, as content/tables holds it and as a table file holds it once deciphered:
// checked into rows, then read by each of the ten tables.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "FuzzTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    fuzz::Attempt([&] { fuzz::ReadAllTables(TableFile::Parse("Fuzz.json", fuzz::Text(data, size))); });
    return 0;
}
