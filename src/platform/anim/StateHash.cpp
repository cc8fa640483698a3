/*
 * Hashes a name with a table-driven CRC-32 whose 256 entries are computed at compile time, so each
 * byte costs one lookup.
 */
#include "platform/anim/StateHash.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            // A 1 shifted out folds in the reversed polynomial.
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr auto kTable = MakeTable();

}  // namespace

int32_t StateHash(std::string_view name) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : name) {
        crc = kTable[(crc ^ ch) & 0xFF] ^ (crc >> 8);
    }
    return static_cast<int32_t>(crc ^ 0xFFFFFFFFu);
}
