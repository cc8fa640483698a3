#pragma once

#include <cmath>

// Rounding of the battle rules: to the nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4),
// taken on the value widened to double so both clients round the same float the same way.
inline float RoundHalfEven(float fValue) {
    return static_cast<float>(std::nearbyint(static_cast<double>(fValue)));
}
