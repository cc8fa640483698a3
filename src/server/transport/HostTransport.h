#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/LogSummary.h"
#include "platform/services/SecureChannel.h"
#include "server/RateLimiter.h"
#include "server/transport/HostChannel.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;
struct _ENetAddress;
typedef struct _ENetEvent ENetEvent;

// The host's side of the encrypted connections: ENet sockets on one address, the handshake of each
// connection (HostChannel) and the sealing of every envelope. Packets that fail to open, replay an
// old counter or come before the handshake are dropped with a log line; the listener sees only opened
// envelopes. Connections from one address beyond its rate, or beyond the connections it may hold, are
// refused before their key exchange; a packet over the bound of one packet closes its connection.
//
// One ENet host takes at most 2 000 connections; more are spread over several sockets that share
// the port, each client always reaching the same one. The port is this host's alone: a host refuses
// to start on a port another process holds.
class HostTransport {
public:
    using ConnectionId = uint64_t;

    // Why a connection ended, as the host's log tells it.
    struct CloseCause {
        enum class Kind { Left, TimedOut, ClosedHere } kind = Kind::Left;
        uint32_t reason = 0;  // the DisconnectReason the client gave when it left
        std::string Text() const;
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnOpened(ConnectionId id, const std::string& address) = 0;
        // `plaintext` lives until the call returns.
        virtual void OnEnvelope(ConnectionId id, std::string_view plaintext) = 0;
        // After OnOpened only.
        virtual void OnClosed(ConnectionId id, const CloseCause& cause) = 0;
    };

    struct Settings {
        RateLimiter::Limit connectionRate{20, 60};  // new connections from one address
        size_t connectionsPerAddress = 32;          // connections one address holds at once
        // What the welcome tells: the host's time (Unix milliseconds; empty: this machine's clock)
        // and the zone of its day.
        std::function<int64_t()> wallClock;
        int32_t dayZoneOffsetSeconds = 0;
    };

    HostTransport(const SecureChannel::KeyPair& keys, Listener& listener, const Settings& settings);
    ~HostTransport();
    HostTransport(const HostTransport&) = delete;
    HostTransport& operator=(const HostTransport&) = delete;

    // Port 0 takes any free port; port() then tells which. Fails when another process holds the port.
    bool Open(const std::string& host, uint16_t port, size_t maxConnections, std::string* error);
    uint16_t port() const { return m_nPort; }

    // Waits up to `timeoutMs` for traffic and handles every packet that has arrived.
    void Service(int timeoutMs);
    // Sends what is queued now.
    void Flush();

    void Send(ConnectionId id, const std::string& plaintext);
    // Ends the connection after what is queued for it; `reason` is a DisconnectReason.
    void Close(ConnectionId id, uint32_t reason);
    // Ends every connection with `reason` and gives them a moment to hear it.
    void CloseAll(uint32_t reason);

private:
    struct Connection;
    struct Socket;
    // Binds the sockets to `address`; false with `error` set. `busy` tells that the port was taken
    // between the check and the bind.
    bool Bind(const _ENetAddress& address, size_t sockets, size_t perSocket, bool* busy, std::string* error);
    // ENet's look at every datagram before it handles it: one that starts a packet over the bound is
    // dropped here and its connection closed after the service.
    static int Intercept(_ENetHost* host, ENetEvent* event);
    int InterceptDatagram(_ENetHost* host);
    void CloseOversized();
    // One service of the socket; true when it may have more to read.
    bool ServiceSocket(Socket& socket);
    // Keeps the peer slots ENet walks to those in use and a margin for the connections to come.
    void FitSlots(Socket& socket);
    void Handle(Socket& socket, const ENetEvent& event);
    // False (and the peer told) when its address is over its rate of connections or holds as many
    // as it may.
    bool Admit(_ENetPeer* peer, const std::string& address);
    void Forget(const Connection& connection);
    // The welcome a taken hello gets: the host's time and the zone of its day.
    sparkduel::services::Welcome Welcome() const;
    void HandleReceive(Connection& connection, uint8_t* data, size_t size);
    void CloseWith(Connection& connection, uint32_t reason);
    // Ends the connections that never said hello.
    void CloseSilent();
    void Queue(Connection& connection, const std::vector<uint8_t>& bytes);
    void Queue(Connection& connection, _ENetPacket* packet);

    SecureChannel::KeyPair m_cKeys;
    Listener& m_cListener;
    Settings m_cSettings;
    RateLimiter m_cConnectionLimiter;
    LogSummary m_cLog;
    std::unordered_map<std::string, size_t> m_dicPerAddress;  // connections held, by the address's host
    // Connections whose packet was over the bound in this service: (id, the size it claimed).
    std::vector<std::pair<ConnectionId, uint32_t>> m_listOversized;
    std::vector<std::unique_ptr<Socket>> m_listSockets;
    uint16_t m_nPort = 0;
    ConnectionId m_nNextId = 1;
    std::unordered_map<ConnectionId, std::unique_ptr<Connection>> m_dicConnections;
    std::chrono::steady_clock::time_point m_cLastSilentCheck;
    std::chrono::steady_clock::time_point m_cLastSlotCheck;
};
