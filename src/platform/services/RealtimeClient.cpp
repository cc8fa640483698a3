/*
 * Drives a player's connection to the relay and its stay in a room as a state machine over one
 * ServiceConnection. ConnectToRegionMaster opens the connection, OnConnected authenticates and
 * names the region, and the join and create operations then go through EnterRoom, which fills the
 * room from the host's answer. After that OnEvent keeps the room's players, master and options
 * current, and OnClosed puts everything back to the state outside a room. Response handlers do
 * nothing once the connection is no longer ready, so they cannot overwrite the state that OnClosed
 * leaves.
 */
#include "platform/services/RealtimeClient.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/services/AuthClient.h"
#include "platform/services/ServiceConnection.h"

namespace sv = sparkduel::services;

namespace {

// Any lobby type other than SqlLobby is sent as the default kind.
sv::Lobby ToProto(const TypedLobby& lobby) {
    sv::Lobby out;
    out.set_name(lobby.Name);
    out.set_kind(lobby.Type == LobbyType::SqlLobby ? sv::LOBBY_SQL : sv::LOBBY_DEFAULT);
    return out;
}

// A value that is not an int64_t must be a string: std::get throws for anything else, so a new
// alternative in RoomProperty needs its own branch here first.
sv::PropertyValue ToProto(const RoomProperty& value) {
    sv::PropertyValue out;
    if (const auto* number = std::get_if<int64_t>(&value)) {
        out.set_int_value(*number);
    } else {
        out.set_string_value(std::get<std::string>(value));
    }
    return out;
}

sv::RoomOptions ToProto(const RoomOptions& options) {
    sv::RoomOptions out;
    out.set_max_players(options.MaxPlayers);
    out.set_player_ttl_ms(options.PlayerTtl);
    out.set_empty_room_ttl_ms(options.EmptyRoomTtl);
    out.set_is_open(options.IsOpen);
    out.set_is_visible(options.IsVisible);
    for (const auto& [key, value] : options.CustomRoomProperties) {
        (*out.mutable_custom_properties())[key] = ToProto(value);
    }
    // Only the keys are listed here; their values travel in the custom properties above.
    for (const std::string& key : options.CustomRoomPropertiesForLobby) {
        out.add_lobby_properties(key);
    }
    return out;
}

DisconnectCause CauseOf(ServiceConnection::EndCause cause) {
    switch (cause) {
        case ServiceConnection::EndCause::ConnectFailed:
            return DisconnectCause::ExceptionOnConnect;
        case ServiceConnection::EndCause::Timeout:
            return DisconnectCause::ClientTimeout;
        case ServiceConnection::EndCause::HostKeyMismatch:
            return DisconnectCause::ServerKeyMismatch;
        case ServiceConnection::EndCause::ProtocolVersion:
            return DisconnectCause::ProtocolVersionMismatch;
        case ServiceConnection::EndCause::ByClient:
            return DisconnectCause::DisconnectByClientLogic;
        // These causes share the server-logic result below. They are listed instead of using a
        // default, so that a compiler that checks enum switches can point out a newly added cause.
        case ServiceConnection::EndCause::None:
        case ServiceConnection::EndCause::ByHost:
        case ServiceConnection::EndCause::ServerShutdown:
        case ServiceConnection::EndCause::ServerFull:
        case ServiceConnection::EndCause::RateLimited:
        case ServiceConnection::EndCause::TooManyConnections:
        case ServiceConnection::EndCause::SignInDeadline:
        case ServiceConnection::EndCause::PacketTooLarge:
            break;
    }
    return DisconnectCause::DisconnectByServerLogic;
}

// Serves both requests of OnConnected, so a code not listed here counts as an authentication
// failure even when it was the relay connect that was refused.
DisconnectCause CauseOfRefusal(int32_t code) {
    switch (code) {
        case sv::AUTHENTICATION_TICKET_EXPIRED:
            return DisconnectCause::AuthenticationTicketExpired;
        case sv::INVALID_REGION:
            return DisconnectCause::InvalidRegion;
        default:
            return DisconnectCause::InvalidAuthentication;
    }
}

}  // namespace

// Overwrites every option and rebuilds the player list, so values set locally give way to the
// host's. The local actor number is also in the state but belongs to the client; EnterRoom takes
// it from there.
void RealtimeRoom::Read(const sv::RoomState& state) {
    m_strName = state.name();
    m_nMaxPlayers = state.max_players();
    m_nPlayerTtl = state.player_ttl_ms();
    m_nEmptyRoomTtl = state.empty_room_ttl_ms();
    m_bOpen = state.is_open();
    m_bVisible = state.is_visible();
    m_nMasterClientId = state.master_actor_number();
    m_listPlayers.clear();
    for (const sv::Actor& actor : state.actors()) {
        m_listPlayers.push_back(Player{actor.actor_number(), actor.user_id(), actor.inactive()});
    }
}

// Both members of a battle set the same options; the master's change is the one that goes, and
// the other's would only be refused.
void RealtimeRoom::Send(const sv::SetRoomOptions& changes) {
    // The master number is the last one the host reported, so the right to send moves with it. On
    // another member a setter changes only the local copy, which lasts until the next Read.
    if (m_cClient.LocalActorNumber() == m_nMasterClientId) {
        m_cClient.SendRoomOptions(changes);
    }
}

// The local value changes at once, without waiting for the host, and the message carries just the
// one field: SetMaxPlayers(2) sends max_players 2 and sets no other option. The other setters work
// the same way.
void RealtimeRoom::SetMaxPlayers(int32_t value) {
    m_nMaxPlayers = value;
    sv::SetRoomOptions changes;
    changes.set_max_players(value);
    Send(changes);
}

void RealtimeRoom::SetPlayerTtl(int32_t value) {
    m_nPlayerTtl = value;
    sv::SetRoomOptions changes;
    changes.set_player_ttl_ms(value);
    Send(changes);
}

void RealtimeRoom::SetEmptyRoomTtl(int32_t value) {
    m_nEmptyRoomTtl = value;
    sv::SetRoomOptions changes;
    changes.set_empty_room_ttl_ms(value);
    Send(changes);
}

void RealtimeRoom::SetIsOpen(bool value) {
    m_bOpen = value;
    sv::SetRoomOptions changes;
    changes.set_is_open(value);
    Send(changes);
}

void RealtimeRoom::SetIsVisible(bool value) {
    m_bVisible = value;
    sv::SetRoomOptions changes;
    changes.set_is_visible(value);
    Send(changes);
}

RealtimeClient::RealtimeClient(AuthClient& auth) : RealtimeClient(auth, auth.endpoint()) {}

RealtimeClient::RealtimeClient(AuthClient& auth, ServiceEndpoint endpoint)
    : m_cAuth(auth),
      m_pConnection(std::make_unique<ServiceConnection>("Realtime", std::move(endpoint))),
      m_pRoom(new RealtimeRoom(*this)) {
    // The callbacks capture this, so the client must stay at one address for as long as the
    // connection can call them.
    m_pConnection->onReady = [this] { OnConnected(); };
    m_pConnection->onEvent = [this](const sv::Event& event) { OnEvent(event); };
    m_pConnection->onClosed = [this](ServiceConnection::EndCause cause) {
        OnClosed(static_cast<int>(cause));
    };
}

RealtimeClient::~RealtimeClient() {
    // The members are destroyed after this body. A close reported during that time must not reach
    // OnClosed, which would replace the room and call StateChanged on a client that is already
    // partly gone.
    m_pConnection->onClosed = nullptr;
}

// The new state is stored before the callback runs, so a listener that asks the client sees the
// state it was told. Setting the current state again notifies nobody.
void RealtimeClient::ChangeState(ClientState state) {
    if (m_eState == state) {
        return;
    }
    m_eState = state;
    if (StateChanged) {
        StateChanged(state);
    }
}

// True means only that the attempt has begun; the outcome arrives later through StateChanged. The
// region is kept because OnConnected sends it once the connection is ready. Causes left from an
// earlier connection are cleared first, so they cannot be taken for this one's.
bool RealtimeClient::ConnectToRegionMaster(const std::string& region) {
    if (!m_cAuth.signedIn()) {
        Log::Error("Realtime: cannot connect before signing in");
        return false;
    }
    m_strRegion = region;
    m_eRequestedCause = DisconnectCause::None;
    m_eDisconnectCause = DisconnectCause::None;
    if (!m_pConnection->Connect()) {
        return false;
    }
    ChangeState(ClientState::ConnectingToMasterServer);
    return true;
}

// Sends both requests back to back without waiting for the first answer. A successful
// authentication changes nothing by itself; only the accepted relay connect moves the state to
// ConnectedToMasterServer.
void RealtimeClient::OnConnected() {
    sv::Envelope authenticate;
    authenticate.mutable_authenticate()->set_session_token(m_cAuth.sessionToken());
    authenticate.mutable_authenticate()->set_user_id(m_strUserId);
    // Copied into both handlers, since they run after this function has returned. If both requests
    // are refused, the second Disconnect returns early in the Disconnecting state, so the first
    // refusal's cause is the one kept.
    auto refuse = [this](const sv::Response& response) {
        Log::Error("Realtime: the relay refused the connection (" + std::to_string(response.return_code()) +
                   "): " + response.debug_message());
        Disconnect(CauseOfRefusal(response.return_code()));
    };
    m_pConnection->Request(std::move(authenticate), [this, refuse](const sv::Response& response) {
        if (m_pConnection->IsReady() && response.return_code() != sv::OK) {
            refuse(response);
        }
    });
    sv::Envelope connect;
    sv::RelayConnect* body = connect.mutable_relay_connect();
    body->set_app_id(m_strAppId);
    body->set_app_version(m_strAppVersion);
    body->set_region(m_strRegion);
    m_pConnection->Request(std::move(connect), [this, refuse](const sv::Response& response) {
        if (!m_pConnection->IsReady()) {
            return;
        }
        if (response.return_code() != sv::OK) {
            refuse(response);
            return;
        }
        ChangeState(ClientState::ConnectedToMasterServer);
    });
}

bool RealtimeClient::IsConnected() const {
    return m_pConnection->IsReady();
}

// Narrower than IsConnected: while the relay connect is unanswered, or during Joining and Leaving,
// the connection is up but no new operation may start.
bool RealtimeClient::IsConnectedAndReady() const {
    return m_pConnection->IsReady() &&
           (m_eState == ClientState::ConnectedToMasterServer || m_eState == ClientState::Joined);
}

bool RealtimeClient::Ready(const char* operation) const {
    if (IsConnectedAndReady()) {
        return true;
    }
    Log::Warning(std::string("Realtime: ") + operation + " needs a ready connection; state " +
                 ClientStateName(m_eState));
    return false;
}

void RealtimeClient::Service() {
    m_pConnection->Service();
}

void RealtimeClient::Disconnect(DisconnectCause cause) {
    if (m_eState == ClientState::Disconnected || m_eState == ClientState::PeerCreated ||
        m_eState == ClientState::Disconnecting) {
        return;
    }
    // Must be set before the connection is closed: the connection itself reports just ByClient,
    // and OnClosed needs this value to tell why.
    m_eRequestedCause = cause;
    ChangeState(ClientState::Disconnecting);
    m_pConnection->Disconnect();
}

// A requested cause counts only if the client really ended the connection. After an INVALID_REGION
// refusal the end is ByClient and the result is InvalidRegion; if a timeout comes first, the
// result is ClientTimeout.
void RealtimeClient::OnClosed(int endCause) {
    const auto cause = static_cast<ServiceConnection::EndCause>(endCause);
    m_eDisconnectCause =
        cause == ServiceConnection::EndCause::ByClient && m_eRequestedCause != DisconnectCause::None
            ? m_eRequestedCause
            : CauseOf(cause);
    m_eRequestedCause = DisconnectCause::None;
    m_nLocalActor = -1;
    // A new object takes the old room's place, so no pointer to the room may be kept across a
    // disconnect or a leave. The state changes last, so that listeners find the cause set and the
    // room empty.
    m_pRoom.reset(new RealtimeRoom(*this));
    ChangeState(ClientState::Disconnected);
}

bool RealtimeClient::OpJoinRandomOrCreateRoom(const OpJoinRandomRoomParams& join,
                                              const EnterRoomParams& create) {
    return JoinRandom("join random or create", join, &create);
}

bool RealtimeClient::OpJoinRandomRoom(const OpJoinRandomRoomParams& join) {
    return JoinRandom("join random", join, nullptr);
}

// With a null create the host is asked only to join; otherwise it may also make the room from
// create's name and options. The lobby sent is the one in join, and create's own is not read. True
// means the request was handed on, with the result coming through OpResponseReceived.
bool RealtimeClient::JoinRandom(const char* what, const OpJoinRandomRoomParams& join,
                                const EnterRoomParams* create) {
    // Ready also passes in the Joined state, so being in a room has to be ruled out separately.
    if (!Ready(what) || InRoom()) {
        return false;
    }
    sv::Envelope request;
    sv::JoinRandomRoom* body = request.mutable_join_random_room();
    *body->mutable_lobby() = ToProto(join.TypedLobby);
    body->set_expected_max_players(join.ExpectedMaxPlayers);
    body->set_sql_filter(join.SqlLobbyFilter);
    if (create != nullptr) {
        body->set_create_if_none(true);
        body->set_create_room_name(create->RoomName);
        *body->mutable_create_options() = ToProto(create->RoomOptions);
    }
    EnterRoom(RealtimeOperation::JoinRandomRoom, std::move(request));
    return true;
}

bool RealtimeClient::OpCreateRoom(const EnterRoomParams& params) {
    if (!Ready("create room") || InRoom()) {
        return false;
    }
    sv::Envelope request;
    sv::CreateRoom* body = request.mutable_create_room();
    body->set_room_name(params.RoomName);
    *body->mutable_options() = ToProto(params.RoomOptions);
    *body->mutable_lobby() = ToProto(params.Lobby);
    EnterRoom(RealtimeOperation::CreateRoom, std::move(request));
    return true;
}

// Only the room name is sent; the options and lobby in params are not used for a join.
bool RealtimeClient::OpJoinRoom(const EnterRoomParams& params) {
    if (!Ready("join room") || InRoom()) {
        return false;
    }
    sv::Envelope request;
    request.mutable_join_room()->set_room_name(params.RoomName);
    EnterRoom(RealtimeOperation::JoinRoom, std::move(request));
    return true;
}

bool RealtimeClient::OpRejoinRoom(const std::string& roomName) {
    if (!Ready("rejoin room") || InRoom()) {
        return false;
    }
    sv::Envelope request;
    request.mutable_join_room()->set_room_name(roomName);
    // This flag is all that sets a rejoin apart from a join. Its answer is reported as JoinRoom
    // too, so a listener cannot tell them apart by operation code.
    request.mutable_join_room()->set_rejoin(true);
    EnterRoom(RealtimeOperation::JoinRoom, std::move(request));
    return true;
}

void RealtimeClient::EnterRoom(RealtimeOperation operation, sv::Envelope request) {
    // Leaving the ready state before the request goes out makes Ready turn down a second enter
    // operation until this one is answered.
    ChangeState(ClientState::Joining);
    m_pConnection->Request(std::move(request), [this, operation](const sv::Response& response) {
        if (!m_pConnection->IsReady()) {
            return;
        }
        // An answer without a room does not count as joined, even with an OK code. The room and
        // actor number are filled in before the change to Joined, because StateChanged runs inside
        // ChangeState and may read them. Respond comes last, so its listener sees the final state.
        if (response.return_code() == sv::OK && response.has_room()) {
            m_pRoom->Read(response.room());
            m_nLocalActor = response.room().local_actor_number();
            ChangeState(ClientState::Joined);
        } else {
            ChangeState(ClientState::ConnectedToMasterServer);
        }
        Respond(operation, response);
    });
}

bool RealtimeClient::OpLeaveRoom(bool becomeInactive) {
    if (!InRoom()) {
        return false;
    }
    ChangeState(ClientState::Leaving);
    sv::Envelope request;
    request.mutable_leave_room()->set_become_inactive(becomeInactive);
    m_pConnection->Request(std::move(request), [this](const sv::Response& response) {
        if (!m_pConnection->IsReady()) {
            return;
        }
        // The return code is not looked at: whatever the host answered, the client drops the room
        // and is ready for another. The code still reaches the listener through Respond.
        m_nLocalActor = -1;
        m_pRoom.reset(new RealtimeRoom(*this));
        ChangeState(ClientState::ConnectedToMasterServer);
        Respond(RealtimeOperation::LeaveRoom, response);
    });
    return true;
}

bool RealtimeClient::OpPlayComputer() {
    if (!InRoom()) {
        return false;
    }
    sv::Envelope request;
    // Calling the mutable accessor is enough to mark this body as present in the envelope; it has
    // no field to fill here.
    request.mutable_play_computer();
    m_pConnection->Request(std::move(request), [this](const sv::Response& response) {
        if (m_pConnection->IsReady()) {
            Respond(RealtimeOperation::PlayComputer, response);
        }
    });
    return true;
}

// Every envelope is sealed and goes reliably on channel 0, so the send options ask for no more than
// is given anyway.
bool RealtimeClient::OpRaiseEvent(uint8_t code, const std::vector<uint8_t>& content,
                                  const RaiseEventOptions& raise, const SendOptions& /*send*/) {
    if (!InRoom()) {
        return false;
    }
    sv::Envelope request;
    sv::RaiseEvent* body = request.mutable_raise_event();
    body->set_code(code);
    body->set_content(content.data(), content.size());
    // Any group other than All is sent as others, and below any caching option other than
    // AddToRoomCache is sent as no caching.
    body->set_receivers(raise.Receivers == ReceiverGroup::All ? sv::RECEIVERS_ALL : sv::RECEIVERS_OTHERS);
    body->set_add_to_room_cache(raise.CachingOption == EventCaching::AddToRoomCache);
    // Raised events have no response handler, so this result is all the caller learns: zero from
    // Send becomes false.
    return m_pConnection->Send(std::move(request)) != 0;
}

void RealtimeClient::SendRoomOptions(const sv::SetRoomOptions& changes) {
    if (!InRoom()) {
        return;
    }
    sv::Envelope request;
    *request.mutable_set_room_options() = changes;
    // The answer only goes to the listener. The room's values are updated when a room options
    // event arrives.
    m_pConnection->Request(std::move(request), [this](const sv::Response& response) {
        if (m_pConnection->IsReady()) {
            Respond(RealtimeOperation::SetProperties, response);
        }
    });
}

void RealtimeClient::Respond(RealtimeOperation operation, const sv::Response& response) {
    if (!OpResponseReceived) {
        return;
    }
    OperationResponse out;
    out.OperationCode = static_cast<uint8_t>(operation);
    out.ReturnCode = response.return_code();
    out.DebugMessage = response.debug_message();
    OpResponseReceived(out);
}

// Brings the room up to date first and calls EventReceived afterwards, so a listener already sees
// the new players and master. Events that arrive outside a room are dropped.
void RealtimeClient::OnEvent(const sv::Event& event) {
    if (!InRoom()) {
        return;
    }
    RealtimeEvent out;
    switch (event.kind_case()) {
        case sv::Event::kRoomEvent:
            out.Code = static_cast<uint8_t>(event.room_event().code());
            out.Sender = event.room_event().sender();
            out.CustomData.assign(event.room_event().content().begin(), event.room_event().content().end());
            break;
        case sv::Event::kActorJoined: {
            out.Code = RealtimeEventCode::Join;
            out.Sender = event.actor_joined().actor_number();
            m_pRoom->m_nMasterClientId = event.actor_joined().master_actor_number();
            auto& players = m_pRoom->m_listPlayers;
            // The event carries the whole list, so it replaces the old one. Appending the newcomer
            // would list an actor twice when it comes back after being inactive.
            players.clear();
            for (const sv::Actor& actor : event.actor_joined().actors()) {
                players.push_back(
                    RealtimeRoom::Player{actor.actor_number(), actor.user_id(), actor.inactive()});
            }
            break;
        }
        case sv::Event::kActorLeft: {
            out.Code = RealtimeEventCode::Leave;
            out.Sender = event.actor_left().actor_number();
            // A leave can pass the master role on. If it falls to this client, its room setters
            // start sending from here on.
            m_pRoom->m_nMasterClientId = event.actor_left().master_actor_number();
            auto& players = m_pRoom->m_listPlayers;
            // An inactive leaver stays in the list with its flag set, otherwise it is removed.
            // With actors 1 and 2, if 2 leaves as inactive the list still holds both; if it leaves
            // for good only 1 remains. Players flagged earlier keep their flag.
            if (event.actor_left().inactive()) {
                for (auto& player : players) {
                    player.IsInactive = player.IsInactive || player.ActorNumber == out.Sender;
                }
            } else {
                std::erase_if(players,
                              [&](const RealtimeRoom::Player& p) { return p.ActorNumber == out.Sender; });
            }
            break;
        }
        case sv::Event::kRoomOptionsChanged:
            out.Code = RealtimeEventCode::PropertiesChanged;
            // Applies to the master as well, whose local values are replaced by what the host now
            // holds. Sender is left at its default, as this event names no actor.
            m_pRoom->Read(event.room_options_changed().room());
            break;
        default:
            // An unknown kind returns here, so the listener is not called with an event that has
            // no code set.
            return;
    }
    if (EventReceived) {
        EventReceived(out);
    }
}
