// A table file as the game finds it under assets/Table: Base64 text of the enciphered JSON, read
// from disk and deciphered with the table key; what deciphers is read by each of the ten tables.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "FuzzTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    fuzz::WriteScratch("Fuzz.txt", fuzz::Text(data, size));
    fuzz::Attempt([&] { fuzz::ReadAllTables(TableFile::Load(fuzz::ScratchFolder(), "Fuzz")); });
    return 0;
}
