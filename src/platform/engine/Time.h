#pragma once

#include <cstdint>

// Frame clock. Game time advances by the measured frame time multiplied by the time scale;
// real time ignores the scale. Both are in seconds and updated once at the start of each frame.
class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    // Seconds since the engine started, read from the monotonic clock right now.
    static double realtimeSinceStartup();

    // One frame has passed with `realDelta` seconds of measured time (the frame loop calls this).
    static void Advance(double realDelta);
    static void Reset();

    // Longest frame step that game time takes, so a stall does not jump timers far ahead.
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;
};
