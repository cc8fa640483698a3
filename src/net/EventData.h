#pragma once

#include <any>
#include <cstdint>

// One event as the room delivers it: its code, the sender's actor number and the content, which
// the room passes on as any value the sender put in (battle messages put a byte array).
struct EventData {
    uint8_t Code = 0;
    int32_t Sender = -1;
    std::any CustomData;
};
