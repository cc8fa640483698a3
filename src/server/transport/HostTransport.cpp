#include "server/transport/HostTransport.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/services/EnetLibrary.h"
#include "server/Limits.h"
#include "services.pb.h"

namespace sv = sparkduel::services;

namespace {

// ENet walks every peer of a socket on each of its services, and a connect ends a service: fewer
// peers a socket keep a crowd of connects from costing the square of its size.
constexpr size_t kConnectionsPerSocket = 2000;
constexpr int kSocketBufferBytes = 8 * 1024 * 1024;
// One service reads at most this many datagrams (ENet's own bound), fewer when a connect ends it.
// The sockets with traffic take one service each in turn, for at most this many rounds or about
// this long: then every socket is polled again (one quiet at the start may have filled meanwhile),
// and the loop's other work and its commit come in between.
constexpr uint32_t kDatagramsPerService = 256;
constexpr int kServiceRounds = 256;
constexpr auto kTurnBudget = std::chrono::milliseconds(50);
// A socket with nothing to read is still serviced this often, for ENet's resends, pings and timeouts.
constexpr auto kIdleServiceEvery = std::chrono::milliseconds(5);
// Free peer slots kept above the highest in use: more than one service can fill.
constexpr size_t kSlotMargin = 2 * kDatagramsPerService;
constexpr auto kSlotCheckEvery = std::chrono::seconds(1);
// An idle client pings the host itself; the host's own pings, ENet's every half second, would only
// double what every idle connection costs.
constexpr uint32_t kPingIntervalMs = 2000;
// How long a packet may go unacknowledged before the client counts as gone, as the clients count
// the host. ENet's own limit of 30 s would keep a dead phone an active room member past the ten
// rejoin tries, a second apart, of the same player's restarted game.
constexpr uint32_t kTimeoutMinimumMs = 2000;
constexpr uint32_t kTimeoutMaximumMs = 7000;
// A connection that has not said hello by then holds a slot for nothing.
constexpr std::chrono::seconds kHelloDeadline{10};
// A port taken by another program between the check and the bind is tried again with another.
constexpr int kFreePortTries = 5;

// The socket being serviced, for ENet's intercept, which names only its ENet host.
thread_local HostTransport* t_pServicing = nullptr;

int64_t WallMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

template <class T>
T ReadPacked(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The largest packet a datagram's fragments say they belong to, and the peer it names. ENet
// reassembles a fragmented packet only up to its bound and drops the rest without a word, and the
// sender resends it until it gives up: so the host reads the claim itself.
uint32_t ClaimedPacketBytes(const uint8_t* data, size_t size, uint16_t* peerId) {
    if (size < sizeof(enet_uint16)) {
        return 0;
    }
    const uint16_t field = ENET_NET_TO_HOST_16(ReadPacked<enet_uint16>(data));
    *peerId = field & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (field & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) {
        return 0;  // this host has no compressor, so ENet drops it unread
    }
    size_t at =
        (field & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : sizeof(enet_uint16);
    uint32_t largest = 0;
    while (at + sizeof(ENetProtocolCommandHeader) <= size) {
        const uint8_t command = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        if (command >= ENET_PROTOCOL_COMMAND_COUNT) {
            break;
        }
        const size_t commandSize = enet_protocol_command_size(command);
        if (commandSize == 0 || at + commandSize > size) {
            break;
        }
        const uint8_t* fields = data + at;
        at += commandSize;
        switch (command) {
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                at += ENET_NET_TO_HOST_16(ReadPacked<ENetProtocolSendReliable>(fields).dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                at += ENET_NET_TO_HOST_16(ReadPacked<ENetProtocolSendUnreliable>(fields).dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                at += ENET_NET_TO_HOST_16(ReadPacked<ENetProtocolSendUnsequenced>(fields).dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
                const auto fragment = ReadPacked<ENetProtocolSendFragment>(fields);
                at += ENET_NET_TO_HOST_16(fragment.dataLength);
                largest = std::max(largest, ENET_NET_TO_HOST_32(fragment.totalLength));
                break;
            }
            default:
                break;
        }
    }
    return largest;
}

std::string AddressText(const ENetAddress& address) {
    char ip[64] = "?";
    enet_address_get_host_ip(&address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(address.port);
}

}  // namespace

std::string HostTransport::CloseCause::Text() const {
    switch (kind) {
        case Kind::ClosedHere:
            return "closed by the host";
        case Kind::TimedOut:
            return "timed out: its packets went unanswered for " + std::to_string(kTimeoutMinimumMs / 1000) +
                   " s or more";
        case Kind::Left:
            break;
    }
    return reason == sv::DISCONNECT_CLIENT_LEFT ? "left" : "left (reason " + std::to_string(reason) + ")";
}

// One ENet host. ENet walks every peer slot up to `peerCount` on each service and flush, and
// through all of them for a free one on each connect, which costs while the slots are empty too; so
// the host is made with every slot but walks only those up to the highest in use and a margin.
// A connect takes the lowest free slot, so the slots in use stay at the bottom.
struct HostTransport::Socket {
    ENetHost* host = nullptr;
    size_t capacity = 0;
    std::chrono::steady_clock::time_point servicedAt;
    bool queued = false;  // something was sent since the last flush
};

struct HostTransport::Connection {
    explicit Connection(const SecureChannel::KeyPair& keys) : door(keys) {}
    ConnectionId id = 0;
    Socket* socket = nullptr;
    ENetPeer* peer = nullptr;
    std::chrono::steady_clock::time_point connectedAt;
    std::string address;
    HostChannel door;
    bool closing = false;
};

HostTransport::HostTransport(const SecureChannel::KeyPair& keys, Listener& listener, const Settings& settings)
    : m_cKeys(keys),
      m_cListener(listener),
      m_cSettings(settings),
      m_cConnectionLimiter(settings.connectionRate) {}

HostTransport::~HostTransport() {
    for (auto& socket : m_listSockets) {
        // Every slot is reset and freed, walked or not.
        socket->host->peerCount = socket->capacity;
        enet_host_destroy(socket->host);
    }
}

bool HostTransport::Open(const std::string& host, uint16_t port, size_t maxConnections, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) {
            *error = what;
        }
        return false;
    };
    if (!EnetLibrary::Ensure()) {
        return fail("ENet cannot start");
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        return fail("cannot resolve " + host);
    }
    const size_t sockets =
        std::max<size_t>(1, (maxConnections + kConnectionsPerSocket - 1) / kConnectionsPerSocket);
    const size_t perSocket = std::min(kConnectionsPerSocket, std::max<size_t>(1, maxConnections));
    for (int attempt = 1;; ++attempt) {
        // Sockets that share a port (SO_REUSEPORT) would share it with any other process that asks
        // so too, and the kernel would split the clients between them: so the port is checked with a
        // socket that shares nothing, and any free port is found the same way.
        ENetSocket probe = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        ENetAddress probed = address;
        probed.port = port;
        const bool held = probe == ENET_SOCKET_NULL || enet_socket_bind(probe, &probed) != 0;
        const int why = errno;
        if (!held) {
            enet_socket_get_address(probe, &probed);
        }
        if (probe != ENET_SOCKET_NULL) {
            enet_socket_destroy(probe);
        }
        if (held) {
            return fail(why == EADDRINUSE
                            ? "port " + std::to_string(port) + " of " + host +
                                  " is held by another process (is another host running?)"
                            : "cannot listen on " + AddressText(probed) + ": " + std::strerror(why));
        }
        bool busy = false;
        if (Bind(probed, sockets, perSocket, &busy, error)) {
            return true;
        }
        if (!busy || port != 0 || attempt == kFreePortTries) {
            return false;
        }
    }
}

bool HostTransport::Bind(const ENetAddress& address, size_t sockets, size_t perSocket, bool* busy,
                         std::string* error) {
    auto fail = [&](const std::string& what) {
        for (auto& socket : m_listSockets) {
            socket->host->peerCount = socket->capacity;
            enet_host_destroy(socket->host);
        }
        m_listSockets.clear();
        if (error) {
            *error = what;
        }
        return false;
    };
    for (size_t i = 0; i < sockets; ++i) {
        ENetHost* enetHost = enet_host_create(nullptr, perSocket, 1, 0, 0);
        if (!enetHost) {
            return fail("cannot create an ENet host");
        }
        auto socket = std::make_unique<Socket>();
        socket->host = enetHost;
        socket->capacity = perSocket;
        enetHost->peerCount = std::min(perSocket, kSlotMargin);
        enetHost->intercept = &HostTransport::Intercept;
        m_listSockets.push_back(std::move(socket));
        if (sockets > 1) {
            int on = 1;
            setsockopt(enetHost->socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        }
        if (enet_socket_bind(enetHost->socket, &address) != 0) {
            *busy = errno == EADDRINUSE;
            return fail("cannot listen on " + AddressText(address) + ": " + std::strerror(errno));
        }
        enet_socket_set_option(enetHost->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
        enet_socket_set_option(enetHost->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
        enetHost->maximumPacketSize = Limits::kPacketBytes;
    }
    m_nPort = address.port;
    return true;
}

void HostTransport::Service(int timeoutMs) {
    std::vector<pollfd> fds;
    fds.reserve(m_listSockets.size());
    for (const auto& socket : m_listSockets) {
        fds.push_back(pollfd{socket->host->socket, POLLIN, 0});
    }
    poll(fds.data(), fds.size(), timeoutMs);
    const auto now = std::chrono::steady_clock::now();
    const bool checkSlots = now - m_cLastSlotCheck >= kSlotCheckEvery;
    if (checkSlots) {
        m_cLastSlotCheck = now;
    }
    std::vector<Socket*> busy;
    busy.reserve(m_listSockets.size());
    for (size_t i = 0; i < m_listSockets.size(); ++i) {
        Socket& socket = *m_listSockets[i];
        if (checkSlots) {
            FitSlots(socket);
        }
        if ((fds[i].revents & POLLIN) || now - socket.servicedAt >= kIdleServiceEvery) {
            socket.servicedAt = now;
            busy.push_back(&socket);
        }
    }
    // In turn, never one socket until it is empty: a socket that always has more to read would
    // hold back the acknowledgements of every other, whose clients count the host as gone.
    const auto until = now + kTurnBudget;
    t_pServicing = this;
    for (int round = 0; round < kServiceRounds && !busy.empty() && std::chrono::steady_clock::now() < until;
         ++round) {
        std::erase_if(busy, [this](Socket* socket) { return !ServiceSocket(*socket); });
    }
    t_pServicing = nullptr;
    CloseOversized();
    CloseSilent();
    m_cLog.Flush(std::chrono::steady_clock::now());
}

int HostTransport::Intercept(ENetHost* host, ENetEvent*) {
    return t_pServicing ? t_pServicing->InterceptDatagram(host) : 0;
}

int HostTransport::InterceptDatagram(ENetHost* host) {
    uint16_t peerId = ENET_PROTOCOL_MAXIMUM_PEER_ID;
    const uint32_t claimed = ClaimedPacketBytes(host->receivedData, host->receivedDataLength, &peerId);
    if (claimed <= Limits::kPacketBytes) {
        return 0;
    }
    if (peerId < host->peerCount) {
        const ENetPeer& peer = host->peers[peerId];
        const auto* connection = static_cast<const Connection*>(peer.data);
        if (connection && peer.address.host == host->receivedAddress.host &&
            peer.address.port == host->receivedAddress.port) {
            m_listOversized.emplace_back(connection->id, claimed);
        }
    }
    return 1;  // dropped before ENet reads it
}

void HostTransport::CloseOversized() {
    for (const auto& [id, claimed] : m_listOversized) {
        auto it = m_dicConnections.find(id);
        if (it == m_dicConnections.end() || it->second->closing) {
            continue;
        }
        Connection& connection = *it->second;
        m_cLog.Write(LogLevel::Warning,
                     "Host: connections closed for a packet over the bound, from " +
                         std::string(RateLimiter::HostOf(connection.address)),
                     "Host: closed connection " + std::to_string(id) + " from " + connection.address +
                         ": it sent a packet of " + std::to_string(claimed) + " bytes, over the bound of " +
                         std::to_string(Limits::kPacketBytes),
                     std::chrono::steady_clock::now());
        CloseWith(connection, sv::DISCONNECT_PACKET_TOO_LARGE);
    }
    m_listOversized.clear();
}

bool HostTransport::ServiceSocket(Socket& socket) {
    ENetHost* host = socket.host;
    // Below the margin's last slots, every connect this service can read finds a free one.
    if (host->peerCount < socket.capacity &&
        host->peers[host->peerCount - kSlotMargin / 2].state != ENET_PEER_STATE_DISCONNECTED) {
        host->peerCount = std::min(socket.capacity, host->peerCount * 2);
    }
    const uint32_t before = host->totalReceivedPackets;
    ENetEvent event;
    const int got = enet_host_service(host, &event, 0);
    if (got < 0) {
        Log::Warning("Host: the socket of port " + std::to_string(m_nPort) + " failed to receive");
        return false;
    }
    if (got == 0) {
        return false;
    }
    // A connect ends the service at the end of its datagram (which makes the peer connected, so
    // the hello that came with it is taken); the other events wait in ENet's queue until the
    // service has read all it may.
    const bool cut = event.type == ENET_EVENT_TYPE_CONNECT || event.type == ENET_EVENT_TYPE_DISCONNECT;
    do {
        Handle(socket, event);
    } while (enet_host_check_events(host, &event) > 0);
    return cut || host->totalReceivedPackets - before >= kDatagramsPerService;
}

void HostTransport::FitSlots(Socket& socket) {
    ENetHost* host = socket.host;
    size_t highest = host->peerCount;
    while (highest > 0 && host->peers[highest - 1].state == ENET_PEER_STATE_DISCONNECTED) {
        --highest;
    }
    host->peerCount = std::min(socket.capacity, std::max(host->peerCount / 2, highest + kSlotMargin));
}

void HostTransport::CloseSilent() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_cLastSilentCheck < std::chrono::seconds(1)) {
        return;
    }
    m_cLastSilentCheck = now;
    for (auto& [id, connection] : m_dicConnections) {
        if (!connection->door.open() && !connection->closing &&
            now - connection->connectedAt > kHelloDeadline) {
            m_cLog.Write(LogLevel::Warning,
                         "Host: connections closed for no hello, from " +
                             std::string(RateLimiter::HostOf(connection->address)),
                         "Host: closed connection " + std::to_string(id) + " from " + connection->address +
                             ": no hello within " + std::to_string(kHelloDeadline.count()) + " s",
                         now);
            CloseWith(*connection, sv::DISCONNECT_BAD_HANDSHAKE);
        }
    }
}

bool HostTransport::Admit(ENetPeer* peer, const std::string& address) {
    const auto now = std::chrono::steady_clock::now();
    const std::string host(RateLimiter::HostOf(address));
    const char* over = nullptr;
    uint32_t reason = sv::DISCONNECT_RATE_LIMITED;
    if (!m_cConnectionLimiter.Take(host, now).allowed) {
        over = "over its rate of connections";
    } else if (m_dicPerAddress[host] >= m_cSettings.connectionsPerAddress) {
        over = "it holds as many connections as one address may";
        reason = sv::DISCONNECT_TOO_MANY_CONNECTIONS;
    }
    if (!over) {
        ++m_dicPerAddress[host];
        return true;
    }
    if (m_dicPerAddress[host] == 0) {
        m_dicPerAddress.erase(host);
    }
    m_cLog.Write(LogLevel::Warning, "Host: refused connections from " + host + " (" + over + ")",
                 "Host: refused a connection from " + address + ": " + over, now);
    enet_peer_disconnect(peer, reason);
    return false;
}

void HostTransport::Forget(const Connection& connection) {
    auto it = m_dicPerAddress.find(std::string(RateLimiter::HostOf(connection.address)));
    if (it != m_dicPerAddress.end() && --it->second == 0) {
        m_dicPerAddress.erase(it);
    }
}

void HostTransport::Handle(Socket& socket, const ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            std::string address = AddressText(event.peer->address);
            event.peer->data = nullptr;
            if (!Admit(event.peer, address)) {
                socket.queued = true;
                break;
            }
            enet_peer_ping_interval(event.peer, kPingIntervalMs);
            enet_peer_timeout(event.peer, 0, kTimeoutMinimumMs, kTimeoutMaximumMs);
            auto connection = std::make_unique<Connection>(m_cKeys);
            connection->id = m_nNextId++;
            connection->socket = &socket;
            connection->peer = event.peer;
            connection->address = std::move(address);
            connection->connectedAt = std::chrono::steady_clock::now();
            event.peer->data = connection.get();
            m_dicConnections.emplace(connection->id, std::move(connection));
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            if (auto* connection = static_cast<Connection*>(event.peer->data)) {
                HandleReceive(*connection, event.packet->data, event.packet->dataLength);
            }
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            auto* connection = static_cast<Connection*>(event.peer->data);
            event.peer->data = nullptr;
            if (!connection) {
                break;
            }
            // ENet gives a timeout no data; our clients name a leave of their own.
            CloseCause cause;
            cause.reason = event.data;
            cause.kind = connection->closing                 ? CloseCause::Kind::ClosedHere
                         : event.data == sv::DISCONNECT_NONE ? CloseCause::Kind::TimedOut
                                                             : CloseCause::Kind::Left;
            const ConnectionId id = connection->id;
            const bool opened = connection->door.open();
            Forget(*connection);
            m_dicConnections.erase(id);
            if (opened) {
                m_cListener.OnClosed(id, cause);
            }
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
    }
}

void HostTransport::Flush() {
    for (auto& socket : m_listSockets) {
        if (socket->queued) {
            socket->queued = false;
            enet_host_flush(socket->host);
        }
    }
}

sv::Welcome HostTransport::Welcome() const {
    sv::Welcome welcome;
    welcome.set_host_time_millis(m_cSettings.wallClock ? m_cSettings.wallClock() : WallMillis());
    welcome.set_day_zone_offset_seconds(m_cSettings.dayZoneOffsetSeconds);
    return welcome;
}

void HostTransport::HandleReceive(Connection& connection, uint8_t* data, size_t size) {
    if (connection.closing) {
        return;
    }
    // A welcome is made only for a hello; every later packet is sealed.
    HostChannel::Outcome outcome = connection.door.Take(
        data, size, connection.door.open() ? sv::Welcome::default_instance() : Welcome());
    switch (outcome.kind) {
        case HostChannel::Outcome::Kind::Opened:
            m_cListener.OnEnvelope(connection.id, outcome.plaintext);
            return;
        case HostChannel::Outcome::Kind::Accepted:
            for (const auto& packet : outcome.replies) {
                Queue(connection, packet);
            }
            m_cListener.OnOpened(connection.id, connection.address);
            return;
        case HostChannel::Outcome::Kind::Refused:
            m_cLog.Write(LogLevel::Warning,
                         "Host: refused connections from " +
                             std::string(RateLimiter::HostOf(connection.address)) + " at their hello",
                         "Host: refused connection " + std::to_string(connection.id) + " from " +
                             connection.address + ": " + outcome.text,
                         std::chrono::steady_clock::now());
            for (const auto& packet : outcome.replies) {
                Queue(connection, packet);
            }
            CloseWith(connection, outcome.reason);
            return;
        case HostChannel::Outcome::Kind::Dropped:
            m_cLog.Write(LogLevel::Warning,
                         "Host: dropped packets from " +
                             std::string(RateLimiter::HostOf(connection.address)) + " (" + outcome.text + ")",
                         "Host: dropped a packet on connection " + std::to_string(connection.id) + " from " +
                             connection.address + ": " + outcome.text,
                         std::chrono::steady_clock::now());
            return;
    }
}

void HostTransport::CloseWith(Connection& connection, uint32_t reason) {
    connection.closing = true;
    connection.socket->queued = true;
    enet_peer_disconnect_later(connection.peer, reason);
}

void HostTransport::Send(ConnectionId id, const std::string& plaintext) {
    auto it = m_dicConnections.find(id);
    if (it == m_dicConnections.end() || !it->second->door.open() || it->second->closing) {
        return;
    }
    // Sealed straight into the packet ENet sends.
    ENetPacket* packet =
        enet_packet_create(nullptr, SecureChannel::SealedSize(plaintext.size()), ENET_PACKET_FLAG_RELIABLE);
    if (packet) {
        it->second->door.channel().SealInto(plaintext, packet->data);
    }
    Queue(*it->second, packet);
}

void HostTransport::Queue(Connection& connection, const std::vector<uint8_t>& bytes) {
    Queue(connection, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
}

void HostTransport::Queue(Connection& connection, ENetPacket* packet) {
    connection.socket->queued = true;
    if (!packet || enet_peer_send(connection.peer, 0, packet) != 0) {
        if (packet) {
            enet_packet_destroy(packet);
        }
        Log::Warning("Host: a packet to connection " + std::to_string(connection.id) +
                     " could not be queued");
    }
}

void HostTransport::Close(ConnectionId id, uint32_t reason) {
    auto it = m_dicConnections.find(id);
    if (it == m_dicConnections.end() || it->second->closing) {
        return;
    }
    CloseWith(*it->second, reason);
}

void HostTransport::CloseAll(uint32_t reason) {
    for (auto& [id, connection] : m_dicConnections) {
        connection->closing = true;
        connection->socket->queued = true;
        enet_peer_disconnect(connection->peer, reason);
    }
    Flush();
    m_cLog.FlushAll();
    // Let the disconnects be acknowledged, without waiting long for clients that are gone.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!m_dicConnections.empty() && std::chrono::steady_clock::now() < until) {
        Service(10);
    }
}
