#pragma once

#include <cstdint>

// Keys and checks shared by the protected value types. Keys come from their own generator, so the
// game's seeded draws are never disturbed by creating a protected value.
class ObscuredKey {
public:
    static uint64_t NewKey();
    // A check value bound to both the plain bits and the value's key.
    static uint64_t Check(uint64_t plain, uint64_t key);
};
