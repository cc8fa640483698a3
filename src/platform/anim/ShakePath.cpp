#include "platform/anim/ShakePath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

// Shakes are cosmetic: they draw from their own generator, so they never move the shared
// seeded sequence the battle's draws come from.
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

ShakePath::ShakePath(float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    // At least out and back; at most a turn a millisecond.
    const double seconds = std::max(0.0, static_cast<double>(duration));
    const double wanted = std::round(std::max(0, vibrato) * seconds);
    const int turns = static_cast<int>(std::clamp(wanted, 2.0, std::max(2.0, 1000.0 * seconds)));
    const float spread = std::clamp(randomness, 0.0f, 180.0f);
    std::uniform_real_distribution<float> start(0, 360);
    std::uniform_real_distribution<float> deviation(-spread, spread);
    float angle = start(Generator());
    m_points.reserve(static_cast<size_t>(turns) + 1);
    m_points.push_back({0, 0});
    for (int i = 1; i < turns; ++i) {
        float magnitude =
            fadeOut ? strength * (1 - static_cast<float>(i) / static_cast<float>(turns)) : strength;
        double rad = angle * std::numbers::pi / 180.0;
        m_points.push_back(
            {magnitude * static_cast<float>(std::cos(rad)), magnitude * static_cast<float>(std::sin(rad))});
        angle += 180 + deviation(Generator());
    }
    m_points.push_back({0, 0});
}

Vector2 ShakePath::Sample(float progress) const {
    const float segments = static_cast<float>(m_points.size() - 1);
    float at = std::clamp(progress, 0.0f, 1.0f) * segments;
    size_t i = std::min(static_cast<size_t>(at), m_points.size() - 2);
    return Vector2::Lerp(m_points[i], m_points[i + 1], at - static_cast<float>(i));
}
