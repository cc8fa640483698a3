/*
 * Keeps a single generator that every draw advances, so replaying a seed needs the same draws in
 * the same order. The integer ranges go through rejection sampling, the float range scales Value.
 * Without a call to InitState or InitFromEntropy, the sequence starts from fixed constants.
 */
#include "platform/engine/Random.h"

#include <random>

namespace {

// xoshiro256** seeded through splitmix64.
struct Generator {
    // The state must never be all zero: Next would then return zero for ever.
    uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};

    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    void Seed(uint64_t seed) {
        for (uint64_t& v : s) {
            // SplitMix advances the local copy of the seed, so the four words come from different
            // inputs and even seed 0 gives a usable state.
            v = SplitMix(seed);
        }
    }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
    // Unbiased draw in [0, bound) by rejection.
    uint64_t Below(uint64_t bound) {
        // The largest multiple of bound that fits, so each remainder is equally likely. For bound
        // 10, UINT64_MAX % 10 is 5, and the top six values are drawn again. The bound must not be
        // zero.
        uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
        uint64_t x;
        do {
            x = Next();
        } while (x >= limit);
        return x % bound;
    }
};

Generator& Gen() {
    static Generator g;
    return g;
}

}  // namespace

void Random::InitState(uint64_t seed) {
    Gen().Seed(seed);
}

void Random::InitFromEntropy() {
    std::random_device rd;
    uint64_t seed = (static_cast<uint64_t>(rd()) << 32) ^ rd();
    Gen().Seed(seed);
}

uint64_t Random::NextBits() {
    return Gen().Next();
}

int32_t Random::Range(int32_t min, int32_t max) {
    // Returns without drawing, so an empty range leaves the sequence where it was.
    if (max <= min) {
        return min;
    }
    // Widened before subtracting, since the distance between two int32_t values can exceed
    // int32_t.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>(min + static_cast<int64_t>(Gen().Below(span)));
}

int32_t Random::RangeInclusive(int32_t min, int32_t max) {
    if (max <= min) {
        return min;
    }
    // The extra one takes in max: 1 to 6 gives a span of 6 and offsets 0 to 5.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int32_t>(min + static_cast<int64_t>(Gen().Below(span)));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    uint32_t bits = static_cast<uint32_t>(Gen().Next() >> 40);
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float min, float max) {
    // Reversed ends work as well: from 5 to 2, a Value of 1 gives 2.
    double v = min + (static_cast<double>(max) - min) * Value();
    float f = static_cast<float>(v);
    // Rounding to float may step just past an end; keep both ends inclusive and never outside.
    if (min <= max) {
        return f < min ? min : (f > max ? max : f);
    }
    return f < max ? max : (f > min ? min : f);
}
