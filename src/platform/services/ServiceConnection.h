#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/services/SecureChannel.h"
#include "platform/services/ServiceEndpoint.h"
#include "services.pb.h"

struct _ENetHost;
struct _ENetPeer;

// One encrypted connection to the services host, the base of every service client: it connects
// over ENet, agrees the session keys against the pinned host key, and then carries sealed envelopes
// both ways, matching each answer to its request. Nothing happens on its own: Service() sends what
// is queued and hands every answer and event that arrived to its handler, on the caller's thread.
class ServiceConnection {
public:
    using Envelope = sparkduel::services::Envelope;
    using Response = sparkduel::services::Response;
    using Answer = std::function<void(const Response&)>;

    enum class State { Disconnected, Connecting, Ready };
    // Why the connection ended.
    enum class EndCause {
        None,
        ByClient,         // Disconnect() was called
        ConnectFailed,    // no answer from the address
        Timeout,          // the host stopped answering
        ByHost,           // the host ended it
        HostKeyMismatch,  // the host does not hold the pinned key
        ProtocolVersion,  // the host speaks another protocol version
        ServerShutdown,
        ServerFull,
        RateLimited,         // too many new connections from this address
        TooManyConnections,  // this address holds as many connections as the host allows
        SignInDeadline,      // the connection did not sign in in time
        PacketTooLarge,      // a packet over the bound of one packet
    };

    // `name` starts this connection's log lines ("Realtime", "Auth").
    ServiceConnection(std::string name, ServiceEndpoint endpoint);
    ~ServiceConnection();
    ServiceConnection(const ServiceConnection&) = delete;
    ServiceConnection& operator=(const ServiceConnection&) = delete;

    // Starts connecting; false (with a log line) when the endpoint has no pinned key or its address
    // cannot be resolved. A connection already open is closed first.
    bool Connect();
    const ServiceEndpoint& endpoint() const { return m_cEndpoint; }
    // Ends the connection; what was sent before reaches the host first (the call waits up to a
    // quarter of a second for the host to take it). The cause becomes ByClient and the closed
    // handler runs before it returns.
    void Disconnect();
    void Service();

    State state() const { return m_eState; }
    bool IsReady() const { return m_eState == State::Ready; }
    EndCause endCause() const { return m_eEndCause; }
    static const char* EndCauseName(EndCause cause);

    // Seals and queues the envelope under a new request id, which it returns; 0 when not ready.
    uint32_t Send(Envelope envelope);
    // Sends the request, connecting first when the connection is down (a request made while
    // connecting goes once the keys are agreed); `answer` gets the host's response, an INTERNAL_ERROR
    // response when the connection ends first, or FIELD_TOO_LARGE at once when it exceeds a packet.
    void Request(Envelope envelope, Answer answer);

    std::function<void()> onReady;
    // Every event, in arrival order.
    std::function<void(const sparkduel::services::Event&)> onEvent;
    std::function<void(EndCause)> onClosed;
    // An answer to an envelope sent with Send(), which the host gives only to refuse it (a raised
    // event); unset, such an answer is logged and dropped.
    std::function<void(uint32_t requestId, const Response&)> onUnrequestedAnswer;

    // For tools and tests: every sealed packet as it leaves; bytes sealed as they are, whether they
    // parse or not; and raw bytes sent as they are.
    std::function<void(const std::vector<uint8_t>&)> onPacketSent;
    void SendSealedBytes(const std::string& plaintext);
    void SendRawPacket(const std::vector<uint8_t>& bytes);

private:
    void HandleConnect();
    void HandleReceive(const uint8_t* data, size_t size);
    // The host's key pair of this connection, after which the keys are agreed.
    void HandleHostHello(const uint8_t* data, size_t size);
    void HandleDisconnect(uint32_t reason);
    void Close(EndCause cause);
    void Queue(const std::vector<uint8_t>& bytes);
    // Gives the envelope the next request id, seals it and queues it, ready or not.
    uint32_t SealRequest(Envelope envelope);
    void Seal(const std::string& plaintext);
    void HandleEnvelope(const Envelope& envelope);
    // Closes a connection whose host has not proved its key in time.
    void CheckWelcome();

    std::string m_strName;
    ServiceEndpoint m_cEndpoint;
    _ENetHost* m_pHost = nullptr;
    _ENetPeer* m_pPeer = nullptr;
    State m_eState = State::Disconnected;
    EndCause m_eEndCause = EndCause::None;
    bool m_bTransportUp = false;
    std::chrono::steady_clock::time_point m_cTransportUpAt;
    int m_nUnopenedBeforeWelcome = 0;
    SecureChannel::KeyPair m_cKeys;
    std::optional<SecureChannel> m_cChannel;
    uint32_t m_nNextRequestId = 1;
    // Requests made before the keys were agreed, sent once they are.
    std::deque<std::pair<Envelope, Answer>> m_listWaiting;
    std::unordered_map<uint32_t, Answer> m_dicPending;
};
