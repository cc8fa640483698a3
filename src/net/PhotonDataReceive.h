#pragma once

#include <cstdint>
#include <optional>

#include "battle/BattleMessage.h"
#include "net/EventData.h"

// The received battle messages: each room event is parsed by its code into the battle's message
// and handed to the battle's rules, which queue and apply them in arrival order once a frame.
class PhotonDataReceive {
public:
    void Init() {}
    // The room was left: nothing queued is applied any more.
    void Reset();
    void OnRecieve(const EventData& event);
    // Applies what is queued.
    void OnUpdate();

    // The battle message of one event, or nullopt (with the drop logged) when it is none.
    static std::optional<BattleMessage> Parse(const EventData& event);
};
