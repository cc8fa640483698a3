#pragma once

#include <sodium.h>

#include <cstdint>

// A seed for the host's own random streams (rolls, the computer's play), from the system's entropy:
// a client can neither choose nor guess it.
inline uint64_t EntropySeed() {
    uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    return seed;
}
