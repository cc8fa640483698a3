/*
 * Turns a tween's elapsed fraction into eased progress: the input is clamped, one closed formula
 * is evaluated in double, and the two ends are returned as exact constants instead of the computed
 * result.
 */
#include "platform/anim/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

float EaseValue(Ease ease, float t) {
    const double x = std::clamp(t, 0.0f, 1.0f);
    const double pi = std::numbers::pi;
    double y = x;
    switch (ease) {
        case Ease::Linear:
            break;
        case Ease::InSine:
            y = 1 - std::cos(x * pi / 2);
            break;
        case Ease::OutSine:
            y = std::sin(x * pi / 2);
            break;
        case Ease::InOutSine:
            y = -(std::cos(pi * x) - 1) / 2;
            break;
        case Ease::OutQuad:
            y = 1 - (1 - x) * (1 - x);
            break;
        case Ease::InCubic:
            y = x * x * x;
            break;
        case Ease::OutCubic:
            y = 1 - std::pow(1 - x, 3);
            break;
        case Ease::OutBack: {
            // Overshoots by about 10 % before settling.
            constexpr double c1 = 1.70158;
            // One more than c1 makes the curve start at 0: at x = 0 the sum is 1 - c3 + c1.
            constexpr double c3 = c1 + 1;
            // At x = 0.5 this gives about 1.088, already past the end value.
            y = 1 + c3 * std::pow(x - 1, 3) + c1 * std::pow(x - 1, 2);
            break;
        }
    }
    // The sine curves land a rounding error off their ends; the ends are exact by contract.
    if (x == 0) {
        return 0;
    }
    if (x == 1) {
        return 1;
    }
    return static_cast<float>(y);
}
