/*
 * Keeps the frame clock in one file-wide state that Advance moves, so the frame getters return the
 * same values until its next call. Times accumulate as double and are narrowed to float only when
 * read. The real-time reading bypasses this state and asks the monotonic clock.
 */
#include "platform/engine/Time.h"

#include <algorithm>
#include <chrono>

namespace {
struct TimeState {
    double time = 0;
    double delta = 0;
    double unscaled = 0;
    double unscaledDelta = 0;
    float scale = 1.0f;
    int64_t frames = 0;
};
TimeState g;
const auto g_start = std::chrono::steady_clock::now();
}  // namespace

float Time::time() {
    return static_cast<float>(g.time);
}
float Time::deltaTime() {
    return static_cast<float>(g.delta);
}
float Time::unscaledTime() {
    return static_cast<float>(g.unscaled);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(g.unscaledDelta);
}
float Time::timeScale() {
    return g.scale;
}
void Time::SetTimeScale(float scale) {
    g.scale = std::max(0.0f, scale);
}
int64_t Time::frameCount() {
    return g.frames;
}

double Time::realtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}

void Time::Advance(double realDelta) {
    realDelta = std::max(0.0, realDelta);
    g.unscaledDelta = realDelta;
    g.unscaled += realDelta;
    // The cap comes before the scale: a 2 s stall at scale 0.5 adds about 0.167 s here but 2 s to
    // unscaled time.
    g.delta = std::min(realDelta, kMaximumDeltaTime) * g.scale;
    g.time += g.delta;
    ++g.frames;
}

void Time::Reset() {
    // The scale outlives a reset.
    float scale = g.scale;
    g = TimeState{};
    g.scale = scale;
}
