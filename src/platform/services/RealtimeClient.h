#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/RealtimeTypes.h"
#include "platform/services/ServiceEndpoint.h"

class AuthClient;
class RealtimeClient;
class ServiceConnection;
namespace sparkduel::services {
class Envelope;
class Event;
class Response;
class RoomState;
class SetRoomOptions;
}  // namespace sparkduel::services

// The room this client is in, as the relay last told it. Setting an option changes this view and,
// when this client is the room's master client (the only member the relay takes changes from),
// sends it to the relay.
class RealtimeRoom {
public:
    struct Player {
        int32_t ActorNumber = 0;
        std::string UserId;
        bool IsInactive = false;
    };

    const std::string& Name() const { return m_strName; }
    // Members, inactive ones included: they hold their places.
    int32_t PlayerCount() const { return static_cast<int32_t>(m_listPlayers.size()); }
    const std::vector<Player>& Players() const { return m_listPlayers; }
    int32_t MaxPlayers() const { return m_nMaxPlayers; }
    int32_t PlayerTtl() const { return m_nPlayerTtl; }
    int32_t EmptyRoomTtl() const { return m_nEmptyRoomTtl; }
    bool IsOpen() const { return m_bOpen; }
    bool IsVisible() const { return m_bVisible; }
    // The actor number of the room's master client; 0 while no member is active.
    int32_t MasterClientId() const { return m_nMasterClientId; }

    void SetMaxPlayers(int32_t value);
    void SetPlayerTtl(int32_t value);
    void SetEmptyRoomTtl(int32_t value);
    void SetIsOpen(bool value);
    void SetIsVisible(bool value);

private:
    friend class RealtimeClient;
    explicit RealtimeRoom(RealtimeClient& client) : m_cClient(client) {}
    void Read(const sparkduel::services::RoomState& state);
    // Sends the change when this client is the master.
    void Send(const sparkduel::services::SetRoomOptions& changes);

    RealtimeClient& m_cClient;
    std::string m_strName;
    std::vector<Player> m_listPlayers;
    int32_t m_nMaxPlayers = 0;
    int32_t m_nPlayerTtl = 0;
    int32_t m_nEmptyRoomTtl = 0;
    bool m_bOpen = true;
    bool m_bVisible = true;
    int32_t m_nMasterClientId = 0;
};

// The client of the realtime relay: connect to a region, find or make rooms, raise events, and the
// callbacks for state changes, events and operation responses. The relay knows this client as the
// account its AuthClient signed in as. Nothing runs on its own: Service() sends what was queued and
// delivers what arrived, on the caller's thread.
class RealtimeClient {
public:
    explicit RealtimeClient(AuthClient& auth);
    RealtimeClient(AuthClient& auth, ServiceEndpoint endpoint);
    ~RealtimeClient();
    RealtimeClient(const RealtimeClient&) = delete;
    RealtimeClient& operator=(const RealtimeClient&) = delete;

    void SetAppId(std::string appId) { m_strAppId = std::move(appId); }
    void SetAppVersion(std::string version) { m_strAppVersion = std::move(version); }
    // The user id the game believes it has; the relay refuses one that is not the signed-in account.
    void SetUserId(std::string userId) { m_strUserId = std::move(userId); }
    const std::string& UserId() const { return m_strUserId; }

    // False (with a log line) when the client is not signed in or cannot start connecting.
    bool ConnectToRegionMaster(const std::string& region);
    bool IsConnected() const;
    // Connected to the relay and no operation of joining or leaving under way.
    bool IsConnectedAndReady() const;
    void Service();
    void Disconnect(DisconnectCause cause = DisconnectCause::DisconnectByClientLogic);

    bool OpJoinRandomOrCreateRoom(const OpJoinRandomRoomParams& join, const EnterRoomParams& create);
    bool OpJoinRandomRoom(const OpJoinRandomRoomParams& join);
    bool OpCreateRoom(const EnterRoomParams& params);
    bool OpJoinRoom(const EnterRoomParams& params);
    bool OpRejoinRoom(const std::string& roomName);
    bool OpLeaveRoom(bool becomeInactive);
    // Asks the host to play the computer opponent in this client's closed room of one.
    bool OpPlayComputer();
    bool OpRaiseEvent(uint8_t code, const std::vector<uint8_t>& content, const RaiseEventOptions& raise,
                      const SendOptions& send);

    bool InRoom() const { return m_eState == ClientState::Joined; }
    // Null outside a room.
    RealtimeRoom* CurrentRoom() { return InRoom() ? m_pRoom.get() : nullptr; }
    // This client's actor number in the room; -1 outside one.
    int32_t LocalActorNumber() const { return InRoom() ? m_nLocalActor : -1; }

    ClientState State() const { return m_eState; }
    DisconnectCause DisconnectedCause() const { return m_eDisconnectCause; }

    std::function<void(ClientState)> StateChanged;
    std::function<void(const RealtimeEvent&)> EventReceived;
    std::function<void(const OperationResponse&)> OpResponseReceived;

private:
    friend class RealtimeRoom;
    void ChangeState(ClientState state);
    bool Ready(const char* operation) const;
    // Join a random room; with `create`, make that room when none matches.
    bool JoinRandom(const char* what, const OpJoinRandomRoomParams& join, const EnterRoomParams* create);
    void EnterRoom(RealtimeOperation operation, sparkduel::services::Envelope request);
    void SendRoomOptions(const sparkduel::services::SetRoomOptions& changes);
    void OnConnected();
    void OnEvent(const sparkduel::services::Event& event);
    void OnClosed(int cause);
    void Respond(RealtimeOperation operation, const sparkduel::services::Response& response);

    AuthClient& m_cAuth;
    std::unique_ptr<ServiceConnection> m_pConnection;
    std::unique_ptr<RealtimeRoom> m_pRoom;
    std::string m_strAppId;
    std::string m_strAppVersion;
    std::string m_strUserId;
    std::string m_strRegion;
    ClientState m_eState = ClientState::PeerCreated;
    DisconnectCause m_eDisconnectCause = DisconnectCause::None;
    // The cause the game gives when it disconnects, or the client's own when it gives up.
    DisconnectCause m_eRequestedCause = DisconnectCause::None;
    int32_t m_nLocalActor = -1;
};
