#pragma once

#include <functional>
#include <string>

// Told by the protected value types when a value's check no longer matches its stored bits,
// which happens only when something outside the game wrote into its memory.
class ObscuredCheatingDetector {
public:
    // Subscribes `onDetected`; it is called once, on the first tampering found after this.
    static void StartDetection(std::function<void()> onDetected);
    static void StopDetection();
    static bool isRunning();
    static bool detected();

    // Called by a protected value whose check failed; logs what was found and fires the event.
    static void ReportTamper(const char* kind);
    // Forgets a detection (tests).
    static void Reset();
};
