/*
 * Holds one detection state for the whole process and passes a tamper report on to the subscriber.
 * The detected flag is set whether or not detection is running, and until Reset further reports
 * return at once.
 */
#include "platform/anticheat/ObscuredCheatingDetector.h"

#include "platform/engine/Log.h"

namespace {
std::function<void()> g_callback;
bool g_running = false;
bool g_detected = false;
}  // namespace

void ObscuredCheatingDetector::StartDetection(std::function<void()> onDetected) {
    g_callback = std::move(onDetected);
    g_running = true;
}

void ObscuredCheatingDetector::StopDetection() {
    g_callback = nullptr;
    g_running = false;
}

bool ObscuredCheatingDetector::isRunning() {
    return g_running;
}
bool ObscuredCheatingDetector::detected() {
    return g_detected;
}

void ObscuredCheatingDetector::ReportTamper(const char* kind) {
    if (g_detected) {
        return;
    }
    // Set before the callback, so a failed check inside it returns early instead of recursing.
    g_detected = true;
    Log::Error(std::string("Anti-cheat: a protected ") + kind + " value was changed from outside the game");
    if (g_running && g_callback) {
        // Called through a copy, so a callback that calls StopDetection does not destroy the
        // function it is running in.
        auto callback = g_callback;
        callback();
    }
}

void ObscuredCheatingDetector::Reset() {
    g_detected = false;
}
