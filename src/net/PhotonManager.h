#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/GameEnums.h"
#include "frame/MonoSingletonT.h"
#include "net/EventData.h"
#include "net/PhotonDataReceive.h"

class PhotonData;

// The realtime connection: raises the battle messages as room events and dispatches the received
// ones every frame.
//
// The service client itself (connecting, matchmaking, rooms, rejoin) comes with the realtime
// connection; until then the room is reached through the link below, which that client sets
// when it is in a room and which leaving the room clears.
class PhotonManager : public MonoSingletonT<PhotonManager> {
public:
    // Raises one event to every client of the room, the sender included.
    using RaiseEvent = std::function<void(uint8_t code, const std::vector<uint8_t>& content)>;

    void Init();
    // Leaves the room and empties the message queue.
    void Reset();
    // The battle has started: the room keeps a dropped player for m_nBattleRoomKeepTime seconds.
    void BattleStart();
    // The battle is over: leave the room.
    void BattleEnd() { Reset(); }
    // Back into a running battle's room after a drop. The service's rejoin comes with the realtime
    // connection; until then it keeps the room's name.
    void ReJoinRoom(const std::string& strRoomName, int64_t nStartTime, BATTLE_TYPE eBattleType,
                    bool bAIMode);
    const std::string& GetRoomName() const { return m_strRoomName; }
    void SetRoomName(const std::string& strRoomName) { m_strRoomName = strRoomName; }
    // Seconds the room keeps a player who dropped; 0 until the battle starts.
    int32_t GetPlayerTTL() const { return m_nPlayerTTL; }
    void Update() override;

    // In a room as actor `nMyUID`, ready to raise events.
    void SetRoom(int32_t nMyUID, RaiseEvent raiseEvent);
    // This client's actor number in the room; -1 outside a room.
    int32_t GetMyUID() const { return m_nMyUID; }
    // Raises the message while in a room; otherwise it is dropped, as the service would.
    void Send(const PhotonData& data);
    // Every event the room delivers.
    void OnEvent(const EventData& event);

    PhotonDataReceive& GetDataReceive() { return m_cDataReceive; }

private:
    PhotonDataReceive m_cDataReceive;
    int32_t m_nMyUID = -1;
    RaiseEvent m_fnRaiseEvent;
    std::string m_strRoomName;
    int32_t m_nPlayerTTL = 0;
};
