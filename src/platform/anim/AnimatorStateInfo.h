#pragma once

#include <cstdint>
#include <string_view>

#include "platform/anim/StateHash.h"

// What an animator reports about its current state. All zero when it plays nothing.
struct AnimatorStateInfo {
    int32_t shortNameHash = 0;  // hash of the state's name
    int32_t fullPathHash = 0;   // hash of "Base Layer.<name>"
    // Seconds played over the clip's length: the whole part counts finished loops, and a state
    // that does not loop keeps counting past 1 once it has ended.
    float normalizedTime = 0;
    float length = 0;
    bool loop = false;

    // Whether `name` is the state's name or its full path.
    bool IsName(std::string_view name) const {
        int32_t hash = StateHash(name);
        return length > 0 && (hash == shortNameHash || hash == fullPathHash);
    }
};
