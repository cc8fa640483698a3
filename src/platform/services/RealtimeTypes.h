#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

// What the game passes to the realtime relay and gets back from it.

// Operation codes of the responses.
enum class RealtimeOperation : uint8_t {
    Authenticate = 230,
    JoinRandomRoom = 225,
    JoinRoom = 226,
    CreateRoom = 227,
    PlayComputer = 229,
    SetProperties = 252,
    LeaveRoom = 254,
};

// Codes the relay raises itself.
namespace RealtimeEventCode {
constexpr uint8_t Join = 255;
constexpr uint8_t Leave = 254;
constexpr uint8_t PropertiesChanged = 253;
}  // namespace RealtimeEventCode

// Return codes of the responses.
namespace RealtimeReturnCode {
constexpr int32_t Ok = 0;
constexpr int32_t InternalError = -1;
constexpr int32_t InvalidOperation = -2;
constexpr int32_t OperationNotAllowedInCurrentState = -3;
constexpr int32_t InvalidAuthentication = 32767;
constexpr int32_t GameIdAlreadyExists = 32766;
constexpr int32_t GameFull = 32765;
constexpr int32_t GameClosed = 32764;
constexpr int32_t NoRandomMatchFound = 32760;
constexpr int32_t GameDoesNotExist = 32758;
constexpr int32_t JoinFailedWithRejoinerNotFound = 32748;
constexpr int32_t JoinFailedFoundActiveJoiner = 32746;
}  // namespace RealtimeReturnCode

enum class ClientState {
    PeerCreated,
    ConnectingToMasterServer,
    ConnectedToMasterServer,
    Joining,
    Joined,
    Leaving,
    Disconnecting,
    Disconnected,
};
const char* ClientStateName(ClientState state);

enum class DisconnectCause {
    None,
    ExceptionOnConnect,       // no connection could be made
    ClientTimeout,            // the host stopped answering
    DisconnectByServerLogic,  // the host ended the connection (shutting down, full)
    InvalidAuthentication,    // not signed in, or the session was refused
    AuthenticationTicketExpired,
    InvalidRegion,
    ServerKeyMismatch,  // the host does not hold the pinned key
    ProtocolVersionMismatch,
    DisconnectByClientLogic,  // the game asked for it
};
const char* DisconnectCauseName(DisconnectCause cause);

enum class LobbyType { Default, SqlLobby };

struct TypedLobby {
    std::string Name;  // empty: the default lobby
    LobbyType Type = LobbyType::Default;
};

using RoomProperty = std::variant<int64_t, std::string>;

struct RoomOptions {
    int32_t MaxPlayers = 0;    // 0: no limit
    int32_t PlayerTtl = 0;     // milliseconds; -1: forever
    int32_t EmptyRoomTtl = 0;  // milliseconds
    bool IsOpen = true;
    bool IsVisible = true;
    std::map<std::string, RoomProperty> CustomRoomProperties;
    std::vector<std::string> CustomRoomPropertiesForLobby;
};

struct EnterRoomParams {
    std::string RoomName;  // empty on create: the relay names the room
    ::RoomOptions RoomOptions;
    TypedLobby Lobby;
};

struct OpJoinRandomRoomParams {
    int32_t ExpectedMaxPlayers = 0;  // 0: any
    std::string SqlLobbyFilter;
    ::TypedLobby TypedLobby;
};

enum class ReceiverGroup { Others, All };
enum class EventCaching { DoNotCache, AddToRoomCache };

struct RaiseEventOptions {
    ReceiverGroup Receivers = ReceiverGroup::Others;
    EventCaching CachingOption = EventCaching::DoNotCache;
};

// Every event travels reliably, in order, sealed, on channel 0; the fields say what the game asks.
struct SendOptions {
    bool Reliability = true;
    bool Encrypt = false;
    uint8_t Channel = 0;
};

// One event as the room delivers it. For 255 and 254 the sender is the actor who came or went.
struct RealtimeEvent {
    uint8_t Code = 0;
    int32_t Sender = -1;
    std::vector<uint8_t> CustomData;
    std::string ToStringFull() const;
};

struct OperationResponse {
    uint8_t OperationCode = 0;
    int32_t ReturnCode = 0;
    std::string DebugMessage;
    std::string ToStringFull() const;
};
