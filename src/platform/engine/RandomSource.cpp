/*
 * Turns a 64-bit seed into four state words and derives every draw from NextBits. Integer ranges
 * go through Below, which may consume several outputs, while each float takes exactly one.
 */
#include "platform/engine/RandomSource.h"

#include <climits>

namespace {

uint64_t SplitMix(uint64_t& x) {
    // `x` advances by reference, so four calls in Seed give four different words and the state
    // cannot become all zero, where the generator would stick.
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void RandomSource::Seed(uint64_t seed) {
    for (uint64_t& v : m_arrState) {
        v = SplitMix(seed);
    }
}

uint64_t RandomSource::NextBits() {
    uint64_t* s = m_arrState;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    // The result and this shift both need s[1] as it was before the mixing below.
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

uint64_t RandomSource::Below(uint64_t bound) {
    // `bound` must not be zero. The limit is a multiple of it, so each remainder is equally
    // likely; for 10, the top six values are drawn again.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t x = 0;
    do {
        x = NextBits();
    } while (x >= limit);
    return x % bound;
}

int32_t RandomSource::Range(int32_t min, int32_t max) {
    if (max <= min) {
        return min;
    }
    // Widening first keeps the full int32 span from overflowing. Range(3, 7) has span 4 and yields
    // 3 to 6.
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>(min + static_cast<int64_t>(Below(span)));
}

int32_t RandomSource::RangeInclusive(int32_t min, int32_t max) {
    if (max <= min) {
        return min;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int32_t>(min + static_cast<int64_t>(Below(span)));
}

float RandomSource::Value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    const auto bits = static_cast<uint32_t>(NextBits() >> 40);
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float RandomSource::Range(float min, float max) {
    // Working in double keeps the difference of two large floats from overflowing; `max` below
    // `min` is accepted too.
    const double v = min + (static_cast<double>(max) - min) * Value();
    const auto f = static_cast<float>(v);
    // Rounding to float may step just past an end; keep both ends inclusive and never outside.
    if (min <= max) {
        return f < min ? min : (f > max ? max : f);
    }
    return f < max ? max : (f > min ? min : f);
}
