#pragma once

#include <any>
#include <cstdint>
#include <vector>

#include "net/EventData.h"
#include "net/PhotonData.h"

// A room of the realtime service inside this process: every raised event goes to everyone in it, the
// sender included, and is kept for a client that joins later. Events reach this process's client
// when Deliver is called, as the service delivers them during its per-frame call.
class LoopbackRoom {
public:
    // This process's client enters as `actor`; it receives every event kept so far, in order.
    void Join(int32_t actor);
    // A client of the room (this one or the other) raises an event.
    void Raise(int32_t sender, uint8_t code, std::any content);
    void Raise(int32_t sender, const PhotonData& data);
    // Hands the events this client has not had yet to PhotonManager, while it is still in the room.
    void Deliver();

    const std::vector<EventData>& Cache() const { return m_listCache; }

private:
    std::vector<EventData> m_listCache;
    size_t m_nDelivered = 0;
    int32_t m_nActor = -1;
};
