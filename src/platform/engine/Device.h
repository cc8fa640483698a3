#pragma once

#include <string>

// This installation's unique identifier: made once, then kept in the profile folder.
class Device {
public:
    static const std::string& UniqueIdentifier();
    // Forgets the cached value so the next call reads the profile again (tests, profile change).
    static void Reset();
};
