#pragma once

#include <cstdint>

// One seedable stream of random numbers: xoshiro256** seeded through splitmix64, with the draws
// defined here (not by the standard library's distributions) so a seed gives the same numbers on
// every machine. `Random` is the game's shared stream; a battle owns one of its own.
class RandomSource {
public:
    RandomSource() = default;
    explicit RandomSource(uint64_t seed) { Seed(seed); }

    void Seed(uint64_t seed);

    // Uniform integer in [min, max); min when the range is empty.
    int32_t Range(int32_t min, int32_t max);
    // Uniform integer in [min, max].
    int32_t RangeInclusive(int32_t min, int32_t max);
    // Uniform float in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform float in [0, 1].
    float Value();

    uint64_t NextBits();

private:
    // Unbiased draw in [0, bound) by rejection.
    uint64_t Below(uint64_t bound);

    uint64_t m_arrState[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};
};
