#pragma once

#include <cstdint>

#include "platform/engine/RandomSource.h"

// The one random stream the whole game draws from outside a battle. Seedable so that a run can be
// replayed.
class Random {
public:
    static void InitState(uint64_t seed);
    // Seeds from the operating system's entropy; done once at start-up unless a seed is given.
    static void InitFromEntropy();

    // Uniform integer in [min, max); min when the range is empty.
    static int32_t Range(int32_t min, int32_t max);
    // Uniform integer in [min, max].
    static int32_t RangeInclusive(int32_t min, int32_t max);
    // Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();

    static uint64_t NextBits();
    // The shared stream itself, for code that takes any stream.
    static RandomSource& Shared();
};
