/*
 * Runs one encrypted request and event connection to the services host over ENet, moved along by
 * calls to Service. Connect starts the transport, HandleConnect sends the hello, the host's hello
 * yields the channel, and the first envelope that opens must be the welcome, which makes the state
 * Ready. Requests made before the channel exists wait in m_listWaiting; once sealed, their answers
 * wait in m_dicPending under the request id. Disconnect, a missed welcome deadline and a
 * disconnect by ENet all end in Close, which fails whatever is unanswered. Callbacks run inside
 * the call that causes them.
 */
#include "platform/services/ServiceConnection.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/services/EnetLibrary.h"

namespace sv = sparkduel::services;

namespace {

// How long an unacknowledged packet may wait before the host counts as gone, in milliseconds. ENet
// checks at each doubling of its resend wait (0.5, 1.5, 3.5, 7.5 s), so an absent host is known
// after about 7.5 s.
constexpr uint32_t kTimeoutMinimumMs = 2000;
constexpr uint32_t kTimeoutMaximumMs = 7000;
// An idle connection pings the host this often, which keeps it alive and tells a host that is gone.
constexpr uint32_t kPingIntervalMs = 1000;
// The host seals its welcome as soon as it has the hello.
constexpr auto kWelcomeDeadline = std::chrono::seconds(5);
// How long a disconnect waits for the host to take what was sent before it.
constexpr auto kCloseWait = std::chrono::milliseconds(250);

}  // namespace

ServiceConnection::ServiceConnection(std::string name, ServiceEndpoint endpoint)
    : m_strName(std::move(name)), m_cEndpoint(std::move(endpoint)) {}

// Tells the host at once and waits for nothing. Close is not run, so unanswered requests and
// onClosed are not called. The peer lives in the host's memory, so it must be dealt with before
// the host is destroyed.
ServiceConnection::~ServiceConnection() {
    if (m_pPeer) {
        enet_peer_disconnect_now(m_pPeer, sv::DISCONNECT_CLIENT_LEFT);
    }
    if (m_pHost) {
        enet_host_destroy(m_pHost);
    }
}

// These names appear in the log and in the debug message that unanswered requests receive from
// Close.
const char* ServiceConnection::EndCauseName(EndCause cause) {
    switch (cause) {
        case EndCause::None:
            return "None";
        case EndCause::ByClient:
            return "ByClient";
        case EndCause::ConnectFailed:
            return "ConnectFailed";
        case EndCause::Timeout:
            return "Timeout";
        case EndCause::ByHost:
            return "ByHost";
        case EndCause::HostKeyMismatch:
            return "HostKeyMismatch";
        case EndCause::ProtocolVersion:
            return "ProtocolVersion";
        case EndCause::ServerShutdown:
            return "ServerShutdown";
        case EndCause::ServerFull:
            return "ServerFull";
        case EndCause::RateLimited:
            return "RateLimited";
        case EndCause::TooManyConnections:
            return "TooManyConnections";
        case EndCause::SignInDeadline:
            return "SignInDeadline";
        case EndCause::PacketTooLarge:
            return "PacketTooLarge";
    }
    return "Unknown";
}

// True means only that an attempt has begun; the rest happens in Service. A connection still under
// way is closed first, which fails its unanswered requests.
bool ServiceConnection::Connect() {
    if (m_eState != State::Disconnected) {
        Disconnect();
    }
    const ServiceEndpoint& endpoint = m_cEndpoint;
    // Tested before any network work, and HandleHostHello relies on it when it reads the key
    // without a check of its own.
    if (!endpoint.hostKey) {
        Log::Error(m_strName + ": no public key is pinned for the services host " + endpoint.Text() +
                   "; set servicesPublicKey");
        return false;
    }
    if (!EnetLibrary::Ensure()) {
        return false;
    }
    ENetAddress address{};
    // The name is resolved synchronously, so a slow lookup holds up the caller.
    if (enet_address_set_host(&address, endpoint.host.c_str()) != 0) {
        Log::Error(m_strName + ": cannot resolve the services host " + endpoint.Text());
        return false;
    }
    address.port = endpoint.port;
    // The ENet host, with its socket, is kept for later connections. It has room for one peer and
    // one channel and sets no bandwidth limits.
    if (!m_pHost) {
        m_pHost = enet_host_create(nullptr, 1, 1, 0, 0);
        if (!m_pHost) {
            Log::Error(m_strName + ": cannot open a socket for the services host");
            return false;
        }
    }
    m_pPeer = enet_host_connect(m_pHost, &address, 1, 0);
    if (!m_pPeer) {
        Log::Error(m_strName + ": cannot start a connection to " + endpoint.Text());
        return false;
    }
    // The 0 leaves ENet's own default for the resend limit; only the two times are changed.
    enet_peer_timeout(m_pPeer, 0, kTimeoutMinimumMs, kTimeoutMaximumMs);
    enet_peer_ping_interval(m_pPeer, kPingIntervalMs);
    // Each attempt gets a fresh pair and drops the old channel, so packets left from an earlier
    // connection cannot open in this one.
    m_cKeys = SecureChannel::KeyPair::Generate();
    m_cChannel.reset();
    m_bTransportUp = false;
    m_eState = State::Connecting;
    m_eEndCause = EndCause::None;
    // Ids start at 1 because Send returns 0 to say that nothing was sent.
    m_nNextRequestId = 1;
    return true;
}

// Blocks the caller for up to kCloseWait while the host acknowledges what was queued. Does nothing
// when already disconnected, so onClosed is not called a second time.
void ServiceConnection::Disconnect() {
    if (m_eState == State::Disconnected) {
        return;
    }
    if (m_pPeer) {
        // A plain disconnect would drop the packets still queued (a room left, its options), and
        // the host drops what it has not read yet when a disconnect arrives: so the disconnect
        // goes once the host has acknowledged everything before it, within a short wait.
        enet_peer_disconnect_later(m_pPeer, sv::DISCONNECT_CLIENT_LEFT);
        const auto until = std::chrono::steady_clock::now() + kCloseWait;
        bool closed = false;
        ENetEvent event;
        while (!closed && std::chrono::steady_clock::now() < until) {
            // Waits at most 1 ms at a time, so the deadline is looked at often.
            const int got = enet_host_service(m_pHost, &event, 1);
            if (got < 0) {
                break;
            }
            // Answers that arrive during the wait are thrown away, and their requests fail in
            // Close below. ENet hands over the packet with the event, so it has to be freed here.
            if (got > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
            closed = got > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT;
        }
        // No confirmation came in time: the peer is dropped on this side alone, which frees the
        // only peer slot for the next Connect.
        if (!closed) {
            enet_peer_reset(m_pPeer);
        }
        m_pPeer = nullptr;
    }
    Close(EndCause::ByClient);
}

// Must be called regularly: it sends, receives, keeps ENet's timers going and runs the callbacks.
void ServiceConnection::Service() {
    if (!m_pHost) {
        return;
    }
    ENetEvent event;
    // A timeout of 0 takes what is there without waiting.
    while (m_pHost && enet_host_service(m_pHost, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                HandleConnect();
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                // The bytes belong to the packet, which is freed on the next line, so the handlers
                // must copy whatever they keep.
                HandleReceive(event.packet->data, event.packet->dataLength);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                HandleDisconnect(event.data);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    if (m_pHost) {
        // Sends what the callbacks above have just queued, rather than leaving it to the next
        // call.
        enet_host_flush(m_pHost);
    }
    // Comes after the events, so a welcome that arrived late but was read in this pass still
    // counts.
    CheckWelcome();
}

// Covers a host that accepts the transport but never completes the handshake. Until the transport
// is up, ENet's own timeout applies instead.
void ServiceConnection::CheckWelcome() {
    if (m_eState != State::Connecting || !m_bTransportUp ||
        std::chrono::steady_clock::now() - m_cTransportUpAt < kWelcomeDeadline) {
        return;
    }
    // Tells the two failures apart: with even one packet that could not be used, the cause is
    // HostKeyMismatch; with none at all, it is Timeout.
    const bool foreign = m_nUnopenedBeforeWelcome > 0;
    Log::Error(m_strName + ": no welcome from the services host " + m_cEndpoint.Text() +
               (foreign ? ": its packets do not open under the pinned public key" : ": it said nothing") +
               "; connection closed");
    if (m_pPeer) {
        // This form of disconnect raises no event, so HandleDisconnect will not run; the pointer
        // is cleared and Close called here.
        enet_peer_disconnect_now(m_pPeer, sv::DISCONNECT_CLIENT_LEFT);
        m_pPeer = nullptr;
    }
    Close(foreign ? EndCause::HostKeyMismatch : EndCause::Timeout);
}

// The transport is up but nothing is sealed yet. The welcome deadline and the count of unusable
// packets both start from here.
void ServiceConnection::HandleConnect() {
    m_bTransportUp = true;
    m_cTransportUpAt = std::chrono::steady_clock::now();
    m_nUnopenedBeforeWelcome = 0;
    sv::ClientHello hello;
    hello.set_protocol_version(sv::PROTOCOL_VERSION_CURRENT);
    hello.set_client_public_key(m_cKeys.publicKey.data(), m_cKeys.publicKey.size());
    std::string body = hello.SerializeAsString();
    std::vector<uint8_t> packet;
    packet.reserve(body.size() + 1);
    // The hello goes in the clear, as the host needs this public key before either side can make a
    // channel.
    packet.push_back(static_cast<uint8_t>(SecureChannel::PacketKind::Hello));
    packet.insert(packet.end(), body.begin(), body.end());
    Queue(packet);
}

void ServiceConnection::HandleHostHello(const uint8_t* data, size_t size) {
    sv::HostHello hello;
    // A second hello is refused because a new channel would restart the counters and change the
    // keys in mid-connection. The key's size is checked before it is copied into the fixed array.
    if (m_cChannel || !hello.ParseFromArray(data, static_cast<int>(size)) ||
        hello.host_public_key().size() != SecureChannel::kKeySize) {
        ++m_nUnopenedBeforeWelcome;
        Log::Warning(m_strName +
                     ": dropped a host hello from the services host that is not one, or a second");
        return;
    }
    SecureChannel::PublicKey hostKey{};
    std::copy(hello.host_public_key().begin(), hello.host_public_key().end(), hostKey.begin());
    m_cChannel = SecureChannel::ForClient(m_cKeys, *m_cEndpoint.hostKey, hostKey);
    // Disconnect also fails the requests still waiting, so their callers hear of it.
    if (!m_cChannel) {
        Log::Error(m_strName + ": the keys of " + m_cEndpoint.Text() + " are not usable");
        Disconnect();
        return;
    }
    // What was asked while connecting goes now, before the welcome has opened: it is sealed under
    // keys only the holder of the pinned key can make, and the host answers after its welcome.
    auto waiting = std::move(m_listWaiting);
    // A moved-from container may hold anything, so it is emptied explicitly before new requests
    // can be added to it.
    m_listWaiting.clear();
    for (auto& [request, answer] : waiting) {
        // With the channel and the peer in place, Request now seals at once instead of queueing
        // again, and ids are given out in the order of asking.
        Request(std::move(request), std::move(answer));
    }
}

// Sorts packets by their first byte. The host's hello and a refusal are read unsealed; everything
// else has to open under the channel.
void ServiceConnection::HandleReceive(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] == static_cast<uint8_t>(SecureChannel::PacketKind::HostHello)) {
        HandleHostHello(data + 1, size - 1);
        return;
    }
    if (size > 0 && data[0] == static_cast<uint8_t>(SecureChannel::PacketKind::Refusal)) {
        sv::HelloRefusal refusal;
        if (refusal.ParseFromArray(data + 1, static_cast<int>(size - 1))) {
            // A refusal only leaves a log line, with the reason cut to 200 characters. The state
            // changes later, through the disconnect or the welcome deadline.
            Log::Error(m_strName + ": the services host " + m_cEndpoint.Text() +
                       " refused the connection: " + refusal.reason().substr(0, 200));
        }
        return;
    }
    if (!m_cChannel) {
        ++m_nUnopenedBeforeWelcome;  // nothing sealed comes before the host's hello
        return;
    }
    SecureChannel::OpenError error = SecureChannel::OpenError::None;
    // Opens into a string of its own, so nothing below depends on ENet's packet.
    auto plaintext = m_cChannel->Open(data, size, &error);
    if (!plaintext) {
        // Before the welcome this may be the host without the pinned key, or a stray packet (one for
        // an earlier connection from this address, or a forged one); the welcome's deadline tells.
        if (m_eState != State::Ready) {
            ++m_nUnopenedBeforeWelcome;
        }
        Log::Warning(m_strName +
                     ": dropped a packet from the services host: " + SecureChannel::OpenErrorText(error));
        return;
    }
    Envelope envelope;
    if (!envelope.ParseFromString(*plaintext)) {
        Log::Warning(m_strName + ": dropped an envelope from the services host that does not parse");
        return;
    }
    if (m_eState != State::Ready) {
        // Any other envelope is dropped without ending the connection, so a welcome that follows
        // within the deadline still succeeds.
        if (envelope.body_case() != Envelope::kWelcome) {
            Log::Warning(m_strName + ": the services host spoke before its welcome; envelope dropped");
            return;
        }
        // Set before onReady runs, because Send does nothing in any other state and the callback
        // may want to send.
        m_eState = State::Ready;
        Log::Info(m_strName + ": connected to the services host " + m_cEndpoint.Text());
        if (onReady) {
            onReady();
        }
        return;
    }
    HandleEnvelope(envelope);
}

// Runs only once the state is Ready. An event goes straight to onEvent; a response is matched to
// its request by id.
void ServiceConnection::HandleEnvelope(const Envelope& envelope) {
    if (envelope.has_event()) {
        if (onEvent) {
            onEvent(envelope.event());
        }
        return;
    }
    if (!envelope.has_response()) {
        Log::Warning(m_strName +
                     ": dropped an envelope from the services host that is neither answer nor event");
        return;
    }
    auto it = m_dicPending.find(envelope.request_id());
    // Nobody is registered under this id, as with envelopes that went out through Send. The
    // response goes to onUnrequestedAnswer if that is set, otherwise to the log.
    if (it == m_dicPending.end()) {
        if (onUnrequestedAnswer) {
            onUnrequestedAnswer(envelope.request_id(), envelope.response());
            return;
        }
        Log::Warning(m_strName + ": the services host answered request " +
                     std::to_string(envelope.request_id()) + " (" +
                     std::to_string(envelope.response().return_code()) +
                     "): " + envelope.response().debug_message().substr(0, 200));
        return;
    }
    // The answer is taken out and its entry erased before the call, because it may itself make a
    // request or disconnect, and both change the map. This also keeps it from being called twice.
    Answer answer = std::move(it->second);
    m_dicPending.erase(it);
    if (answer) {
        answer(envelope.response());
    }
}

void ServiceConnection::HandleDisconnect(uint32_t reason) {
    // ENet has already reset the peer when this event arrives, so the pointer must not be used for
    // sending any more.
    m_pPeer = nullptr;
    EndCause cause = EndCause::ByHost;
    switch (reason) {
        // No reason was given. If the transport had been up, the host went silent (Timeout); if it
        // never came up, the attempt itself failed (ConnectFailed).
        case sv::DISCONNECT_NONE:
            cause = m_bTransportUp ? EndCause::Timeout : EndCause::ConnectFailed;
            break;
        case sv::DISCONNECT_SERVER_SHUTDOWN:
            cause = EndCause::ServerShutdown;
            break;
        case sv::DISCONNECT_PROTOCOL_VERSION:
            cause = EndCause::ProtocolVersion;
            break;
        case sv::DISCONNECT_SERVER_FULL:
            cause = EndCause::ServerFull;
            break;
        case sv::DISCONNECT_RATE_LIMITED:
            cause = EndCause::RateLimited;
            break;
        case sv::DISCONNECT_TOO_MANY_CONNECTIONS:
            cause = EndCause::TooManyConnections;
            break;
        case sv::DISCONNECT_SIGN_IN_DEADLINE:
            cause = EndCause::SignInDeadline;
            break;
        case sv::DISCONNECT_PACKET_TOO_LARGE:
            cause = EndCause::PacketTooLarge;
            break;
        // A reason not listed here stays ByHost.
        default:
            break;
    }
    Log::Warning(m_strName + ": connection to the services host " + m_cEndpoint.Text() + " ended (" +
                 EndCauseName(cause) + ")");
    Close(cause);
}

// The state, the channel and both lists are settled before the first callback runs. An answer may
// therefore call Request again: that starts a new connection, and its entry is not swept up with
// the old ones.
void ServiceConnection::Close(EndCause cause) {
    m_eState = State::Disconnected;
    m_eEndCause = cause;
    m_cChannel.reset();
    m_bTransportUp = false;
    // Everything still unanswered fails now, in the order it was asked.
    std::vector<Answer> unanswered;
    for (auto& [request, answer] : m_listWaiting) {
        unanswered.push_back(std::move(answer));
    }
    m_listWaiting.clear();
    std::vector<std::pair<uint32_t, Answer>> pending(m_dicPending.begin(), m_dicPending.end());
    m_dicPending.clear();
    // Ids rise with each sealed request, so sorting by id restores the order of asking, short of a
    // wrap-around.
    std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [id, answer] : pending) {
        unanswered.push_back(std::move(answer));
    }
    Response lost;
    lost.set_return_code(sparkduel::services::INTERNAL_ERROR);
    lost.set_debug_message(std::string("the connection to the services host ended (") + EndCauseName(cause) +
                           ")");
    for (Answer& answer : unanswered) {
        if (answer) {
            answer(lost);
        }
    }
    // Comes last, after the unanswered requests have been told.
    if (onClosed) {
        onClosed(cause);
    }
}

// Each request gets one answer: the host's response, or one made here or in Close when it cannot
// be sent or the connection ends. A failure found here calls the answer before this method
// returns, so callers must be ready for that.
void ServiceConnection::Request(Envelope envelope, Answer answer) {
    // The limit applies to the sealed size. With 25 bytes of overhead, an envelope measured at
    // 65511 bytes passes and one of 65512 is refused, before any connecting or queueing.
    if (SecureChannel::SealedSize(envelope.ByteSizeLong()) > SecureChannel::kPacketBytes) {
        Response refused;
        refused.set_return_code(sparkduel::services::FIELD_TOO_LARGE);
        refused.set_debug_message("the request is larger than one packet of " +
                                  std::to_string(SecureChannel::kPacketBytes) + " bytes carries");
        if (answer) {
            answer(refused);
        }
        return;
    }
    // The channel is enough; Ready is not required. This is how waiting requests go out ahead of
    // the welcome.
    if (m_cChannel && m_pPeer) {
        m_dicPending.emplace(SealRequest(std::move(envelope)), std::move(answer));
        return;
    }
    // Connect is called only from Disconnected. While an attempt is under way the test stops at
    // its first half, and the request joins the waiting list.
    if (m_eState == State::Disconnected && !Connect()) {
        Response failed;
        failed.set_return_code(sparkduel::services::INTERNAL_ERROR);
        failed.set_debug_message("cannot connect to the services host " + m_cEndpoint.Text());
        if (answer) {
            answer(failed);
        }
        return;
    }
    m_listWaiting.emplace_back(std::move(envelope), std::move(answer));
}

// Unlike Request, this neither connects nor waits: outside Ready the envelope is dropped and 0
// returned. No answer is registered, so a response to the returned id arrives at
// onUnrequestedAnswer.
uint32_t ServiceConnection::Send(Envelope envelope) {
    if (m_eState != State::Ready || !m_pPeer) {
        return 0;
    }
    return SealRequest(std::move(envelope));
}

uint32_t ServiceConnection::SealRequest(Envelope envelope) {
    const uint32_t id = m_nNextRequestId++;
    // After 4294967295 the counter wraps to 0, which is skipped because it means "not sent".
    if (m_nNextRequestId == 0) {
        m_nNextRequestId = 1;
    }
    // The id must be in the envelope before it is serialized, or the host's response could not be
    // matched.
    envelope.set_request_id(id);
    Seal(envelope.SerializeAsString());
    return id;
}

// Seals the bytes as they are, with no envelope built and no request id given; outside Ready they
// are dropped.
void ServiceConnection::SendSealedBytes(const std::string& plaintext) {
    if (m_eState != State::Ready || !m_pPeer) {
        return;
    }
    Seal(plaintext);
}

// Needs a channel, which the callers make sure of. Sealing uses up a counter, so packets must be
// queued in the order they are sealed; the other end refuses one that falls behind.
void ServiceConnection::Seal(const std::string& plaintext) {
    std::vector<uint8_t> packet = m_cChannel->Seal(plaintext);
    if (onPacketSent) {
        onPacketSent(packet);
    }
    Queue(packet);
}

// Bypasses the channel: the bytes go out unsealed and use no counter, in any state that has a
// peer.
void ServiceConnection::SendRawPacket(const std::vector<uint8_t>& bytes) {
    Queue(bytes);
}

void ServiceConnection::Queue(const std::vector<uint8_t>& bytes) {
    if (!m_pPeer) {
        return;
    }
    // ENet copies the bytes here, so the caller's vector may go. Reliable delivery on one channel
    // keeps the order, which the rising counters depend on.
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet owns the packet only if the send succeeds; on failure it is still ours to free. The
    // failure is logged, and the caller is not told.
    if (!packet || enet_peer_send(m_pPeer, 0, packet) != 0) {
        if (packet) {
            enet_packet_destroy(packet);
        }
        Log::Warning(m_strName + ": a packet to the services host could not be queued");
    }
}
