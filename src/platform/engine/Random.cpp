/*
 * Forwards every call to one RandomSource created on first use, so all callers advance the same
 * sequence and an extra draw anywhere shifts the later results.
 */
#include "platform/engine/Random.h"

#include <random>

RandomSource& Random::Shared() {
    static RandomSource source;
    return source;
}

void Random::InitState(uint64_t seed) {
    Shared().Seed(seed);
}

void Random::InitFromEntropy() {
    std::random_device rd;
    // Two draws fill the seed, the first supplying its upper 32 bits.
    const uint64_t seed = (static_cast<uint64_t>(rd()) << 32) ^ rd();
    Shared().Seed(seed);
}

uint64_t Random::NextBits() {
    return Shared().NextBits();
}

int32_t Random::Range(int32_t min, int32_t max) {
    return Shared().Range(min, max);
}

int32_t Random::RangeInclusive(int32_t min, int32_t max) {
    return Shared().RangeInclusive(min, max);
}

float Random::Value() {
    return Shared().Value();
}

float Random::Range(float min, float max) {
    return Shared().Range(min, max);
}
