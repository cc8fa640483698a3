/*
 * Turns client states, disconnect causes, events and operation responses into readable text. The
 * two name functions return string literals, so the pointers are never null, stay valid for the
 * whole run and must not be freed.
 */
#include "platform/services/RealtimeTypes.h"

const char* ClientStateName(ClientState state) {
    switch (state) {
        case ClientState::PeerCreated:
            return "PeerCreated";
        case ClientState::ConnectingToMasterServer:
            return "ConnectingToMasterServer";
        case ClientState::ConnectedToMasterServer:
            return "ConnectedToMasterServer";
        case ClientState::Joining:
            return "Joining";
        case ClientState::Joined:
            return "Joined";
        case ClientState::Leaving:
            return "Leaving";
        case ClientState::Disconnecting:
            return "Disconnecting";
        case ClientState::Disconnected:
            return "Disconnected";
    }
    // Reached only by a value outside the enumerators, such as a cast integer. With no default
    // case above, a compiler can warn when a new state has no name here.
    return "Unknown";
}

const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "None";
        case DisconnectCause::ExceptionOnConnect:
            return "ExceptionOnConnect";
        case DisconnectCause::ClientTimeout:
            return "ClientTimeout";
        case DisconnectCause::DisconnectByServerLogic:
            return "DisconnectByServerLogic";
        case DisconnectCause::InvalidAuthentication:
            return "InvalidAuthentication";
        case DisconnectCause::AuthenticationTicketExpired:
            return "AuthenticationTicketExpired";
        case DisconnectCause::InvalidRegion:
            return "InvalidRegion";
        case DisconnectCause::ServerKeyMismatch:
            return "ServerKeyMismatch";
        case DisconnectCause::ProtocolVersionMismatch:
            return "ProtocolVersionMismatch";
        case DisconnectCause::DisconnectByClientLogic:
            return "DisconnectByClientLogic";
    }
    return "Unknown";
}

// Gives the size of the data, never its content: code 255 from actor 3 without data reads "Event
// 255: Sender 3, 0 bytes".
std::string RealtimeEvent::ToStringFull() const {
    return "Event " + std::to_string(Code) + ": Sender " + std::to_string(Sender) + ", " +
           std::to_string(CustomData.size()) + " bytes";
}

// The message is added only when there is one: code 226 with return code 32765 and message "full"
// reads "OperationResponse 226: ReturnCode: 32765 (full)".
std::string OperationResponse::ToStringFull() const {
    return "OperationResponse " + std::to_string(OperationCode) +
           ": ReturnCode: " + std::to_string(ReturnCode) +
           (DebugMessage.empty() ? std::string() : " (" + DebugMessage + ")");
}
