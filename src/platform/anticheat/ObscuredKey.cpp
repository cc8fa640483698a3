/*
 * Draws random 64-bit keys and mixes plain bits with a key into a check value.
 */
#include "platform/anticheat/ObscuredKey.h"

#include <random>

uint64_t ObscuredKey::NewKey() {
    // Each thread has its own engine, so drawing needs no lock.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    uint64_t key;
    // Zero is drawn again, because XOR with it would leave the bits unmasked.
    do {
        key = engine();
    } while (key == 0);
    return key;
}

uint64_t ObscuredKey::Check(uint64_t plain, uint64_t key) {
    uint64_t z = plain ^ (key * 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
