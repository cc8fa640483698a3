#pragma once

#include <functional>

// Work handed to the main thread from anywhere; run at the start of the next frame, in order.
class MainThread {
public:
    // Marks the calling thread as the main thread (start-up does this once).
    static void Bind();
    static bool IsMainThread();
    static void Post(std::function<void()> work);
    // Runs everything posted so far; the frame loop calls it.
    static void Drain();
};
