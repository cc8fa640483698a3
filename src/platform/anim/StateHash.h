#pragma once

#include <cstdint>
#include <string_view>

// The animation system's name hash of a state name or full state path ("Base Layer.Idle"):
// CRC-32 of the UTF-8 bytes, as a signed 32-bit number.
int32_t StateHash(std::string_view name);
