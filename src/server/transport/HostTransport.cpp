#include "server/transport/HostTransport.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>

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
    ConnectionId id = 0;
    Socket* socket = nullptr;
    ENetPeer* peer = nullptr;
    std::chrono::steady_clock::time_point connectedAt;
    std::string address;
    std::optional<SecureChannel> channel;
    bool closing = false;
};

HostTransport::HostTransport(const SecureChannel::KeyPair& keys, Listener& listener,
                             RateLimiter::Limit connectionLimit)
    : m_cKeys(keys), m_cListener(listener), m_cConnectionLimiter(connectionLimit) {}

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
    address.port = port;
    const size_t sockets =
        std::max<size_t>(1, (maxConnections + kConnectionsPerSocket - 1) / kConnectionsPerSocket);
    const size_t perSocket = std::min(kConnectionsPerSocket, std::max<size_t>(1, maxConnections));
    for (size_t i = 0; i < sockets; ++i) {
        ENetHost* enetHost = enet_host_create(nullptr, perSocket, 1, 0, 0);
        if (!enetHost) {
            return fail("cannot create an ENet host");
        }
        auto socket = std::make_unique<Socket>();
        socket->host = enetHost;
        socket->capacity = perSocket;
        enetHost->peerCount = std::min(perSocket, kSlotMargin);
        m_listSockets.push_back(std::move(socket));
        if (sockets > 1) {
            int on = 1;
            setsockopt(enetHost->socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        }
        if (enet_socket_bind(enetHost->socket, &address) != 0) {
            return fail("cannot listen on " + AddressText(address) + " (in use?)");
        }
        enet_socket_get_address(enetHost->socket, &enetHost->address);
        address.port = enetHost->address.port;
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
    for (int round = 0; round < kServiceRounds && !busy.empty() && std::chrono::steady_clock::now() < until;
         ++round) {
        std::erase_if(busy, [this](Socket* socket) { return !ServiceSocket(*socket); });
    }
    CloseSilent();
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
        if (!connection->channel && !connection->closing && now - connection->connectedAt > kHelloDeadline) {
            Log::Warning("Host: closed connection " + std::to_string(id) + " from " + connection->address +
                         ": no hello within " + std::to_string(kHelloDeadline.count()) + " s");
            connection->closing = true;
            connection->socket->queued = true;
            enet_peer_disconnect_later(connection->peer, sv::DISCONNECT_BAD_HANDSHAKE);
        }
    }
}

bool HostTransport::Admit(ENetPeer* peer, const std::string& address) {
    const RateLimiter::Verdict verdict =
        m_cConnectionLimiter.Take(RateLimiter::HostOf(address), std::chrono::steady_clock::now());
    if (verdict.allowed) {
        return true;
    }
    if (verdict.report > 0) {
        Log::Warning("Host: refused " + std::to_string(verdict.report) + " connection(s) from " +
                     std::string(RateLimiter::HostOf(address)) + " (the last from " + address +
                     "): over its rate of connections");
    }
    enet_peer_disconnect(peer, sv::DISCONNECT_RATE_LIMITED);
    return false;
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
            auto connection = std::make_unique<Connection>();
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
            const bool opened = connection->channel.has_value();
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

void HostTransport::HandleReceive(Connection& connection, uint8_t* data, size_t size) {
    if (connection.closing) {
        return;
    }
    if (!connection.channel) {
        HandleHello(connection, data, size);
        return;
    }
    SecureChannel::OpenError error = SecureChannel::OpenError::None;
    auto plaintext = connection.channel->OpenInPlace(data, size, &error);
    if (!plaintext) {
        Log::Warning("Host: dropped a packet on connection " + std::to_string(connection.id) + " from " +
                     connection.address + ": " + SecureChannel::OpenErrorText(error));
        return;
    }
    m_cListener.OnEnvelope(connection.id, *plaintext);
}

void HostTransport::HandleHello(Connection& connection, const uint8_t* data, size_t size) {
    sv::ClientHello hello;
    if (size < 1 || data[0] != static_cast<uint8_t>(SecureChannel::PacketKind::Hello) ||
        !hello.ParseFromArray(data + 1, static_cast<int>(size - 1))) {
        Refuse(connection, sv::DISCONNECT_BAD_HANDSHAKE, "its first packet is not a hello");
        return;
    }
    if (hello.protocol_version() != sv::PROTOCOL_VERSION_CURRENT) {
        Refuse(connection, sv::DISCONNECT_PROTOCOL_VERSION,
               "it speaks protocol version " + std::to_string(hello.protocol_version()) +
                   " and this host speaks " + std::to_string(sv::PROTOCOL_VERSION_CURRENT));
        return;
    }
    SecureChannel::PublicKey clientKey{};
    if (hello.client_public_key().size() != clientKey.size()) {
        Refuse(connection, sv::DISCONNECT_BAD_HANDSHAKE, "its hello carries no key");
        return;
    }
    std::copy(hello.client_public_key().begin(), hello.client_public_key().end(), clientKey.begin());
    connection.channel = SecureChannel::ForHost(m_cKeys, clientKey);
    if (!connection.channel) {
        Refuse(connection, sv::DISCONNECT_BAD_HANDSHAKE, "its key is not usable");
        return;
    }
    sv::Envelope welcome;
    welcome.mutable_welcome()->set_host_time_millis(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        std::chrono::system_clock::now().time_since_epoch())
                                                        .count());
    Queue(connection, connection.channel->Seal(welcome.SerializeAsString()));
    m_cListener.OnOpened(connection.id, connection.address);
}

void HostTransport::Refuse(Connection& connection, uint32_t reason, const std::string& text) {
    Log::Warning("Host: refused connection " + std::to_string(connection.id) + " from " + connection.address +
                 ": " + text);
    sv::HelloRefusal refusal;
    refusal.set_host_protocol_version(sv::PROTOCOL_VERSION_CURRENT);
    refusal.set_reason(text);
    std::string body = refusal.SerializeAsString();
    std::vector<uint8_t> packet;
    packet.push_back(static_cast<uint8_t>(SecureChannel::PacketKind::Refusal));
    packet.insert(packet.end(), body.begin(), body.end());
    Queue(connection, packet);
    connection.closing = true;
    enet_peer_disconnect_later(connection.peer, reason);
}

void HostTransport::Send(ConnectionId id, const std::string& plaintext) {
    auto it = m_dicConnections.find(id);
    if (it == m_dicConnections.end() || !it->second->channel || it->second->closing) {
        return;
    }
    // Sealed straight into the packet ENet sends.
    ENetPacket* packet =
        enet_packet_create(nullptr, SecureChannel::SealedSize(plaintext.size()), ENET_PACKET_FLAG_RELIABLE);
    if (packet) {
        it->second->channel->SealInto(plaintext, packet->data);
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
    it->second->closing = true;
    it->second->socket->queued = true;
    enet_peer_disconnect_later(it->second->peer, reason);
}

void HostTransport::CloseAll(uint32_t reason) {
    for (auto& [id, connection] : m_dicConnections) {
        connection->closing = true;
        connection->socket->queued = true;
        enet_peer_disconnect(connection->peer, reason);
    }
    Flush();
    // Let the disconnects be acknowledged, without waiting long for clients that are gone.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!m_dicConnections.empty() && std::chrono::steady_clock::now() < until) {
        Service(10);
    }
}
