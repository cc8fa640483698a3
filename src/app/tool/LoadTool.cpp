// `sparkduel-tool loadtest`: rooms of two clients that sign in as guests, meet through the SQL lobby
// and raise events as a battle does, against a running services host; then the same traffic at full
// speed against the host and against a bare ENet echo on this machine, which is the physical limit
// the host's sealing, parsing and relaying is measured against.
//
// The clients speak the services protocol over the game's own sealed connection, one connection a
// client (the game uses three), so that thousands of them fit on one machine.
#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Settings.h"
#include "platform/services/EnetLibrary.h"
#include "platform/services/ServiceConnection.h"
#include "services.pb.h"
#include "tool/ToolRegistry.h"

namespace sv = sparkduel::services;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t kEventCode = 14;  // the battle clock's code; any battle code would do
constexpr size_t kEventBytes = 32;  // about a battle message
constexpr int kBurstEvents = 6;     // a card play: use, apply, turn end and their echoes' kin
constexpr double kBurstEverySeconds = 5;
constexpr int kSaturationWindow = 8;  // events a client keeps in flight at full speed
constexpr int kRatingClasses = 20;
// Clients on a thread of their own, serviced without waiting for the crowd: their latency is the
// host's, with little of this tool's own in it.
constexpr int kProbeClients = 20;
constexpr int kPassPauseMicros = 50;
constexpr int kHoldPauseMicros = 20000;
// The relay and the echo take turns at full speed, so that both see the machine as it is then.
constexpr int kSaturationRounds = 3;
constexpr int kMadePerPass = 20;
constexpr size_t kArrivingPerThread = 100;

// Hold: the clients are only kept alive, seldom serviced, while the other swarm is measured.
enum class Phase { Meet, Battle, Saturate, Hold, SignIns, Stop };

// Guests signed in so far, over all workers: the sign-in rate is read from it as it grows.
std::atomic<uint64_t> g_signedIn{0};
// The last phase: more new guests on the open connections, so the rate is the sign-in's own.
constexpr int kRepeatSignIns = 5;
std::atomic<uint64_t> g_repeatSignIns{0};

struct Options {
    ServiceEndpoint server;
    std::string operatorKey;  // the host's figures are for its operator
    int rooms = 500;
    int seconds = 20;
    int threads = 6;
    double rate = 5;  // events a second from each client at a battle's pace
    int saturateSeconds = 5;
    bool echo = true;
};

// The host's refusals of one operation with one return code: how many, and the reason of the first.
struct Refusals {
    uint64_t count = 0;
    std::string firstReason;
};

// What one worker saw; merged at the end.
struct Figures {
    uint64_t signedIn = 0;
    uint64_t matched = 0;
    uint64_t received = 0;
    uint64_t failures = 0;
    std::vector<uint32_t> latencyMicros;
    std::vector<uint32_t> probeLatencyMicros;
    std::vector<std::string> failureTexts;
    // By operation and return code: every answer of the host that is not OK is a failure of the run.
    std::map<std::pair<std::string, int32_t>, Refusals> refusals;

    void Fail(const std::string& what) {
        ++failures;
        if (failureTexts.size() < 5) {
            failureTexts.push_back(what);
        }
    }
    void Refused(const std::string& operation, const sv::Response& response) {
        ++failures;
        Refusals& of = refusals[{operation, response.return_code()}];
        if (of.count++ == 0) {
            of.firstReason = response.debug_message();
        }
    }
    void Merge(const Figures& other) {
        signedIn += other.signedIn;
        matched += other.matched;
        received += other.received;
        failures += other.failures;
        latencyMicros.insert(latencyMicros.end(), other.latencyMicros.begin(), other.latencyMicros.end());
        probeLatencyMicros.insert(probeLatencyMicros.end(), other.probeLatencyMicros.begin(),
                                  other.probeLatencyMicros.end());
        for (const auto& text : other.failureTexts) {
            if (failureTexts.size() < 5) {
                failureTexts.push_back(text);
            }
        }
        for (const auto& [key, of] : other.refusals) {
            Refusals& mine = refusals[key];
            if (mine.count == 0) {
                mine.firstReason = of.firstReason;
            }
            mine.count += of.count;
        }
    }
    // Each kind of refusal with its code and count, then the other failures.
    void Report(std::ostream& out) const {
        for (const auto& [key, of] : refusals) {
            const auto code = static_cast<sv::ReturnCode>(key.second);
            out << "  " << key.first << " refused " << of.count << " time(s): "
                << (sv::ReturnCode_IsValid(code) ? sv::ReturnCode_Name(code) : std::string("code")) << " ("
                << key.second << "); the first: " << of.firstReason << "\n";
        }
        for (const std::string& text : failureTexts) {
            out << "  " << text << "\n";
        }
    }
};

int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// The event's content: who sent it and when, padded to the size of a battle message.
std::string Stamp(uint32_t client) {
    std::string content(kEventBytes, '\0');
    const int64_t now = NowMicros();
    std::memcpy(content.data(), &client, sizeof client);
    std::memcpy(content.data() + sizeof client, &now, sizeof now);
    return content;
}

bool ReadStamp(const std::string& content, uint32_t* client, int64_t* sentMicros) {
    if (content.size() < sizeof(uint32_t) + sizeof(int64_t)) {
        return false;
    }
    std::memcpy(client, content.data(), sizeof *client);
    std::memcpy(sentMicros, content.data() + sizeof *client, sizeof *sentMicros);
    return true;
}

// One simulated player: sign in as a new guest, enter the relay, join a room of its rating class
// or make one, and raise events once matched; or, as a player's first start, only sign in.
class LoadClient {
public:
    enum class Goal { Play, SignIn };

    LoadClient(uint32_t index, const ServiceEndpoint& server, Figures& figures, Goal goal)
        : m_nIndex(index), m_eGoal(goal), m_cConnection("Load", server), m_cFigures(figures) {
        m_cConnection.onEvent = [this](const sv::Event& event) { OnEvent(event); };
        // The host answers a raised event only to refuse it; the event then has no echo to wait for.
        m_cConnection.onUnrequestedAnswer = [this](uint32_t, const sv::Response& response) {
            --m_nOutstanding;
            Expect(response, "raise event");
        };
        m_cConnection.onClosed = [this](ServiceConnection::EndCause cause) {
            if (!m_bStopping) {
                m_bGone = true;
                m_cFigures.Fail(std::string("connection ended: ") + ServiceConnection::EndCauseName(cause));
            }
        };
        if (!m_cConnection.Connect()) {
            m_cFigures.Fail("cannot connect");
        }
        // Asked at once, as the game's sign-in asks: it goes with the hello.
        SignIn();
    }

    void Service() { m_cConnection.Service(); }
    // Matched, or signed in when that is all it came for.
    bool ready() const { return m_eGoal == Goal::Play ? m_bMatched : m_bSignedIn; }
    // Its connection ended before it was done.
    bool gone() const { return m_bGone; }
    int outstanding() const { return m_nOutstanding; }
    // Marked before any client of its thread leaves: a leave waits for its acknowledgement, and
    // the clients waiting their turn meanwhile may time out, which is no failure of the host's.
    void Leaving() { m_bStopping = true; }
    void Stop() {
        Leaving();
        m_cConnection.Disconnect();
    }

    void Raise() {
        sv::Envelope envelope;
        sv::RaiseEvent* raise = envelope.mutable_raise_event();
        raise->set_code(kEventCode);
        raise->set_content(Stamp(m_nIndex));
        raise->set_receivers(sv::RECEIVERS_ALL);
        raise->set_add_to_room_cache(true);
        if (m_cConnection.Send(std::move(envelope)) != 0) {
            ++m_nOutstanding;
        }
    }

    // Signs in as a new guest on this open connection, up to `kRepeatSignIns` times.
    void SignInAgain() {
        ++m_nRepeatsSent;
        sv::Envelope request;
        request.mutable_sign_in_guest();
        m_cConnection.Request(request, [this](const sv::Response& response) {
            Expect(response, "guest sign-in");
            ++m_nRepeatsAnswered;
            g_repeatSignIns.fetch_add(1);
        });
    }
    bool repeatsLeft() const { return m_nRepeatsSent < kRepeatSignIns; }
    int repeatsPending() const { return m_nRepeatsSent - m_nRepeatsAnswered; }

    bool recordLatency = false;

private:
    void Expect(const sv::Response& response, const char* what) {
        if (response.return_code() != sv::OK) {
            m_cFigures.Refused(what, response);
        }
    }

    void SignIn() {
        sv::Envelope request;
        request.mutable_sign_in_guest();
        m_cConnection.Request(request, [this](const sv::Response& response) {
            Expect(response, "guest sign-in");
            if (response.return_code() != sv::OK) {
                return;
            }
            ++m_cFigures.signedIn;
            m_bSignedIn = true;
            if (m_eGoal == Goal::Play) {
                g_signedIn.fetch_add(1);
                EnterRelay();
            }
        });
    }

    void EnterRelay() {
        sv::Envelope request;
        sv::RelayConnect* connect = request.mutable_relay_connect();
        connect->set_app_id("sparkduel-load");
        connect->set_app_version("1");
        connect->set_region("asia");
        m_cConnection.Request(request, [this](const sv::Response& response) {
            Expect(response, "relay connect");
            if (response.return_code() == sv::OK) {
                Meet();
            }
        });
    }

    void Meet() {
        // Both clients of a pair have the same class, so every class has an even number of them.
        const int64_t ratingClass = 1 + (m_nIndex / 2) % kRatingClasses;
        sv::Envelope request;
        sv::JoinRandomRoom* join = request.mutable_join_random_room();
        join->mutable_lobby()->set_name("customSqlLobby");
        join->mutable_lobby()->set_kind(sv::LOBBY_SQL);
        join->set_expected_max_players(2);
        join->set_sql_filter("C0 == " + std::to_string(ratingClass));
        join->set_create_if_none(true);
        sv::RoomOptions* options = join->mutable_create_options();
        options->set_max_players(2);
        (*options->mutable_custom_properties())["C0"].set_int_value(ratingClass);
        options->add_lobby_properties("C0");
        m_cConnection.Request(request, [this](const sv::Response& response) {
            Expect(response, "join random room");
            if (response.return_code() == sv::OK) {
                m_nActor = response.room().local_actor_number();
                if (response.room().actors_size() == 2) {
                    Matched();
                }
            }
        });
    }

    void Matched() {
        if (!m_bMatched) {
            m_bMatched = true;
            ++m_cFigures.matched;
        }
    }

    void OnEvent(const sv::Event& event) {
        if (event.has_actor_joined() && event.actor_joined().actors_size() == 2) {
            Matched();
            return;
        }
        if (!event.has_room_event()) {
            return;
        }
        ++m_cFigures.received;
        uint32_t client = 0;
        int64_t sent = 0;
        if (event.room_event().sender() == m_nActor &&
            ReadStamp(event.room_event().content(), &client, &sent) && client == m_nIndex) {
            --m_nOutstanding;
            if (recordLatency) {
                const auto micros = static_cast<uint32_t>(std::max<int64_t>(0, NowMicros() - sent));
                (m_nIndex < kProbeClients ? m_cFigures.probeLatencyMicros : m_cFigures.latencyMicros)
                    .push_back(micros);
            }
        }
    }

    uint32_t m_nIndex;
    Goal m_eGoal;
    ServiceConnection m_cConnection;
    Figures& m_cFigures;
    int32_t m_nActor = 0;
    bool m_bSignedIn = false;
    bool m_bMatched = false;
    bool m_bStopping = false;
    bool m_bGone = false;
    int m_nOutstanding = 0;
    int m_nRepeatsSent = 0;
    int m_nRepeatsAnswered = 0;
};

// Hands the packet to ENet, which owns it once queued; one it refuses (its peer going) is freed here.
void SendOrFree(ENetPeer* peer, ENetPacket* packet) {
    if (packet && (!peer || enet_peer_send(peer, 0, packet) != 0)) {
        enet_packet_destroy(packet);
    }
}

// The physical limit: a bare ENet host that sends every packet back to its sender and its partner,
// as the relay does for an event raised to a room of two.
class EchoServer {
public:
    bool Open(size_t clients) {
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = 0;
        m_pHost = enet_host_create(&address, clients + 1, 1, 0, 0);
        if (!m_pHost) {
            return false;
        }
        // The socket buffers the host has.
        enet_socket_set_option(m_pHost->socket, ENET_SOCKOPT_RCVBUF, 8 * 1024 * 1024);
        enet_socket_set_option(m_pHost->socket, ENET_SOCKOPT_SNDBUF, 8 * 1024 * 1024);
        m_listPeers.assign(clients, nullptr);
        m_cThread = std::thread([this] { Run(); });
        return true;
    }
    uint16_t port() const { return m_pHost->address.port; }
    void Stop() {
        m_bStop = true;
        if (m_cThread.joinable()) {
            m_cThread.join();
        }
        enet_host_destroy(m_pHost);
    }

private:
    // The host's own loop, without sealing, parsing or rooms.
    void Run() {
        while (!m_bStop) {
            pollfd fd{m_pHost->socket, POLLIN, 0};
            poll(&fd, 1, 1);
            ENetEvent event;
            for (int round = 0; round < 16 && enet_host_service(m_pHost, &event, 0) > 0; ++round) {
                do {
                    if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                        Echo(event.peer, event.packet);
                    }
                } while (enet_host_check_events(m_pHost, &event) > 0);
            }
            enet_host_flush(m_pHost);
        }
    }

    void Echo(ENetPeer* from, ENetPacket* packet) {
        uint32_t client = 0;
        if (packet->dataLength < sizeof client) {
            enet_packet_destroy(packet);
            return;
        }
        std::memcpy(&client, packet->data, sizeof client);
        if (client < m_listPeers.size()) {
            m_listPeers[client] = from;
        }
        if (packet->dataLength == sizeof client) {  // a hello: the client names itself
            enet_packet_destroy(packet);
            return;
        }
        ENetPeer* partner = (client ^ 1u) < m_listPeers.size() ? m_listPeers[client ^ 1u] : nullptr;
        if (partner) {
            SendOrFree(partner,
                       enet_packet_create(packet->data, packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
        }
        SendOrFree(from, packet);
    }

    ENetHost* m_pHost = nullptr;
    std::vector<ENetPeer*> m_listPeers;
    std::thread m_cThread;
    std::atomic<bool> m_bStop{false};
};

// One client of the echo: a socket of its own, as a relay client has.
class EchoClient {
public:
    EchoClient(uint32_t index, uint16_t port, Figures& figures) : m_nIndex(index), m_cFigures(figures) {
        m_pHost = enet_host_create(nullptr, 1, 1, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        m_pPeer = m_pHost ? enet_host_connect(m_pHost, &address, 1, 0) : nullptr;
        if (!m_pPeer) {
            m_cFigures.Fail("echo: cannot connect");
        }
    }
    ~EchoClient() {
        if (m_pPeer) {
            enet_peer_disconnect_now(m_pPeer, 0);
        }
        if (m_pHost) {
            enet_host_destroy(m_pHost);
        }
    }
    bool ready() const { return m_bReady; }
    bool gone() const { return !m_pPeer; }
    int outstanding() const { return m_nOutstanding; }

    void Service() {
        if (!m_pHost) {
            return;
        }
        ENetEvent event;
        while (enet_host_service(m_pHost, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                Send(std::string(reinterpret_cast<const char*>(&m_nIndex), sizeof m_nIndex));
                m_bReady = true;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ++m_cFigures.received;
                uint32_t client = 0;
                int64_t sent = 0;
                if (ReadStamp(std::string(reinterpret_cast<const char*>(event.packet->data),
                                          event.packet->dataLength),
                              &client, &sent) &&
                    client == m_nIndex) {
                    --m_nOutstanding;
                }
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                m_cFigures.Fail("echo: connection ended");
                m_pPeer = nullptr;
            }
        }
        enet_host_flush(m_pHost);
    }

    void Raise() {
        Send(Stamp(m_nIndex));
        ++m_nOutstanding;
    }

private:
    void Send(const std::string& bytes) {
        if (m_pPeer) {
            SendOrFree(m_pPeer, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        }
    }

    uint32_t m_nIndex;
    Figures& m_cFigures;
    ENetHost* m_pHost = nullptr;
    ENetPeer* m_pPeer = nullptr;
    bool m_bReady = false;
    int m_nOutstanding = 0;
};

// Runs `clients` clients of kind T on `threads` threads through the phases the main thread sets.
template <class T>
class Swarm {
public:
    template <class Make>
    Swarm(int clients, int threads, const Options& options, Make make)
        : m_listFigures(static_cast<size_t>(threads)), m_cOptions(options) {
        for (int t = 0; t < threads; ++t) {
            m_listThreads.emplace_back([this, t, clients, threads, make] {
                std::vector<uint32_t> mine;
                // Thread 0 serves the probes alone when there are threads to spare.
                const int probes = threads > 1 ? std::min(kProbeClients, clients) : 0;
                if (t == 0 && probes > 0) {
                    for (int i = 0; i < probes; ++i) {
                        mine.push_back(static_cast<uint32_t>(i));
                    }
                } else {
                    const int first = probes + (probes > 0 ? t - 1 : t);
                    for (int i = first; i<clients; i += probes> 0 ? threads - 1 : threads) {
                        mine.push_back(static_cast<uint32_t>(i));
                    }
                }
                Drive(mine, m_listFigures[static_cast<size_t>(t)], make);
            });
        }
    }

    void SetPhase(Phase phase) { m_ePhase.store(phase); }
    // Clients of this swarm that are ready for traffic.
    uint64_t ready() const { return m_nReady.load(); }
    Figures Join() {
        SetPhase(Phase::Stop);
        for (auto& thread : m_listThreads) {
            thread.join();
        }
        Figures all;
        for (const Figures& f : m_listFigures) {
            all.Merge(f);
        }
        return all;
    }
    // Events received by all clients so far, read while they run.
    uint64_t received() const { return m_nReceived.load(); }

private:
    // Makes the thread's clients a few a pass, between services of those made before, and no more
    // while many of its clients are still on their way in: as players arrive, never all in one
    // instant, the host's backlog stays short of the seconds after which a client counts it gone.
    template <class Make>
    void Drive(const std::vector<uint32_t>& indices, Figures& figures, Make make) {
        std::vector<std::unique_ptr<T>> clients;
        clients.reserve(indices.size());
        std::vector<int64_t> next(indices.size(), 0);
        std::vector<bool> counted(indices.size(), false);
        std::vector<bool> lost(indices.size(), false);
        size_t arrived = 0;  // ready or gone
        const int64_t period = static_cast<int64_t>(1e6 / std::max(0.1, m_cOptions.rate));
        const int64_t burstPeriod = static_cast<int64_t>(kBurstEverySeconds * 1e6);
        int64_t battleStart = 0;
        uint64_t reported = 0;
        while (true) {
            const Phase phase = m_ePhase.load();
            if (phase == Phase::Stop) {
                break;
            }
            for (int made = 0; made < kMadePerPass && clients.size() < indices.size() &&
                               clients.size() - arrived < kArrivingPerThread;
                 ++made) {
                clients.push_back(make(indices[clients.size()], figures));
            }
            const int64_t now = NowMicros();
            if constexpr (std::is_same_v<T, LoadClient>) {
                if (phase == Phase::SignIns) {
                    // As many in flight as arrive at once, for the same reason.
                    size_t inFlight = 0;
                    for (const auto& client : clients) {
                        inFlight += static_cast<size_t>(client->repeatsPending());
                    }
                    for (size_t i = 0; i < clients.size() && inFlight < kArrivingPerThread; ++i) {
                        for (; clients[i]->repeatsLeft() && inFlight < kArrivingPerThread; ++inFlight) {
                            clients[i]->SignInAgain();
                        }
                    }
                }
            }
            for (size_t i = 0; i < clients.size(); ++i) {
                T& client = *clients[i];
                client.Service();
                if (!counted[i] && client.ready()) {
                    counted[i] = true;
                    ++arrived;
                    m_nReady.fetch_add(1);
                } else if (!counted[i] && !lost[i] && client.gone()) {
                    lost[i] = true;
                    ++arrived;
                }
                if (!counted[i]) {
                    continue;
                }
                if (phase == Phase::Battle) {
                    if (battleStart == 0) {
                        battleStart = now;
                    }
                    if (next[i] == 0) {
                        // Spread the clients over the period, and their bursts over the burst period.
                        next[i] = now + static_cast<int64_t>(i * 7919 % static_cast<uint64_t>(period));
                    }
                    if (now >= next[i]) {
                        const bool burst =
                            (next[i] - battleStart + static_cast<int64_t>(i) * 104729) % burstPeriod < period;
                        for (int k = 0; k < (burst ? kBurstEvents : 1); ++k) {
                            client.Raise();
                        }
                        next[i] += period;
                    }
                } else if (phase == Phase::Saturate) {
                    while (client.outstanding() < kSaturationWindow) {
                        client.Raise();
                    }
                }
                if constexpr (std::is_same_v<T, LoadClient>) {
                    client.recordLatency = phase == Phase::Battle;
                }
            }
            m_nReceived.fetch_add(figures.received - reported);
            reported = figures.received;
            // A breath between passes leaves the cores to the host on a shared machine.
            std::this_thread::sleep_for(
                std::chrono::microseconds(phase == Phase::Hold ? kHoldPauseMicros : kPassPauseMicros));
        }
        if constexpr (std::is_same_v<T, LoadClient>) {
            for (auto& client : clients) {
                client->Leaving();
            }
            for (auto& client : clients) {
                client->Stop();
            }
        }
    }

    std::vector<Figures> m_listFigures;
    const Options& m_cOptions;
    std::vector<std::thread> m_listThreads;
    std::atomic<Phase> m_ePhase{Phase::Meet};
    std::atomic<uint64_t> m_nReady{0};
    std::atomic<uint64_t> m_nReceived{0};
};

// The host's own figures, asked over a connection of their own; a refusal goes into `figures`.
std::optional<sv::HostStats> AskStats(const Options& options, Figures& figures) {
    ServiceConnection connection("Load", options.server);
    if (!connection.Connect()) {
        return std::nullopt;
    }
    std::optional<sv::HostStats> stats;
    bool answered = false;
    sv::Envelope request;
    request.mutable_get_host_stats()->set_operator_key(options.operatorKey);
    connection.Request(request, [&](const sv::Response& response) {
        answered = true;
        if (response.return_code() != sv::OK) {
            figures.Refused("host stats", response);
        } else if (response.has_host_stats()) {
            stats = response.host_stats();
        }
    });
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!answered && Clock::now() < until) {
        connection.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return stats;
}

// Sign-ins over a phase: by the clock, and by the time the host's loop was busy with them: its
// processor time and its waits for the account commits' syncs, in which it serves nothing else.
struct SignInRate {
    double perSecond = 0;
    double perLoopSecond = 0;

    static SignInRate Of(uint64_t count, Clock::duration elapsed, const std::optional<sv::HostStats>& from,
                         const std::optional<sv::HostStats>& to) {
        SignInRate rate;
        rate.perSecond = static_cast<double>(count) / std::chrono::duration<double>(elapsed).count();
        if (from && to && LoopMicros(*to) > LoopMicros(*from)) {
            rate.perLoopSecond =
                static_cast<double>(count) * 1e6 / static_cast<double>(LoopMicros(*to) - LoopMicros(*from));
        }
        return rate;
    }

private:
    static uint64_t LoopMicros(const sv::HostStats& stats) {
        return stats.loop_cpu_micros() + stats.account_commit_wait_micros();
    }
};

// Waits until `done` holds or `seconds` pass; false then.
template <class Done>
bool WaitFor(Done done, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Events received a second over `seconds` of full-speed traffic; then the swarm holds.
template <class T>
double Saturate(Swarm<T>& swarm, double seconds) {
    swarm.SetPhase(Phase::Saturate);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the windows fill
    const uint64_t before = swarm.received();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double rate = static_cast<double>(swarm.received() - before) / elapsed;
    swarm.SetPhase(Phase::Hold);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let what is in flight land
    return rate;
}

// The host against the bare echo, in turns.
struct FullSpeed {
    std::vector<double> relay;
    std::vector<double> echo;  // empty without the echo; shorter when it failed

    // Why the turn is left out of the figure, or empty when it counts. A side that delivered nothing
    // in it (refused raises, clients gone), or under a quarter of its best turn (the machine busy
    // with something else then), measured something else than the host; so does a turn with no
    // echo to pair it with.
    std::string Shortfall(size_t turn) const {
        if (std::string why = ShortOf("relay", relay, turn); !why.empty()) {
            return why;
        }
        if (echo.empty()) {
            return "";
        }
        if (turn >= echo.size()) {
            return "the echo took no turn after its failure";
        }
        return ShortOf("echo", echo, turn);
    }
    size_t Counted() const {
        size_t counted = 0;
        for (size_t turn = 0; turn < relay.size(); ++turn) {
            counted += Shortfall(turn).empty() ? 1 : 0;
        }
        return counted;
    }
    // The mean of the turns that count.
    double Mean(const std::vector<double>& rates) const {
        double sum = 0;
        for (size_t turn = 0; turn < relay.size(); ++turn) {
            sum += Shortfall(turn).empty() ? rates[turn] : 0;
        }
        const size_t counted = Counted();
        return counted == 0 ? 0 : sum / static_cast<double>(counted);
    }

private:
    static std::string ShortOf(const char* side, const std::vector<double>& turns, size_t turn) {
        const double best = *std::max_element(turns.begin(), turns.end());
        if (turns[turn] <= 0) {
            return std::string("the ") + side + " delivered nothing";
        }
        if (turns[turn] < best / 4) {
            return std::string("the ") + side + " delivered under a quarter of its best turn (" +
                   std::to_string(static_cast<int64_t>(best / 1000)) + "k events/s)";
        }
        return "";
    }
};

// `clients` new guests, each on a new connection with its key exchange as at a player's first start,
// against a host that has nothing else to do.
SignInRate NewGuests(const Options& options, int clients, Figures& figures) {
    const auto from = AskStats(options, figures);
    const auto start = Clock::now();
    Swarm<LoadClient> guests(clients, options.threads, options, [&](uint32_t i, Figures& f) {
        return std::make_unique<LoadClient>(i, options.server, f, LoadClient::Goal::SignIn);
    });
    SignInRate rate;
    if (WaitFor([&] { return guests.ready() == static_cast<uint64_t>(clients); }, 60 + clients / 100.0)) {
        rate = SignInRate::Of(static_cast<uint64_t>(clients), Clock::now() - start, from,
                              AskStats(options, figures));
    } else {
        figures.Fail("only " + std::to_string(guests.ready()) + " of " + std::to_string(clients) +
                     " new guests signed in");
    }
    figures.Merge(guests.Join());
    return rate;
}

// Full-speed turns of the relay's clients and of as many clients of a bare ENet echo in this tool
// (no sealing, no parsing, the same fan-out), each swarm holding while the other runs.
FullSpeed RunFullSpeed(const Options& options, int clients, Swarm<LoadClient>& relay, Figures& echoFigures) {
    FullSpeed full;
    const double turnSeconds = static_cast<double>(options.saturateSeconds) / kSaturationRounds;
    EchoServer echo;
    std::unique_ptr<Swarm<EchoClient>> swarm;
    if (options.echo) {
        if (clients > 4000 || !echo.Open(static_cast<size_t>(clients))) {
            std::cout << "echo: skipped (one ENet host serves at most 4000 clients)\n";
        } else {
            swarm = std::make_unique<Swarm<EchoClient>>(
                clients, options.threads, options,
                [&](uint32_t i, Figures& f) { return std::make_unique<EchoClient>(i, echo.port(), f); });
            if (!WaitFor([&] { return swarm->ready() == static_cast<uint64_t>(clients); }, 60)) {
                echoFigures.Fail("echo: not every client connected");
            }
            swarm->SetPhase(Phase::Hold);
        }
    }
    for (int round = 0; round < kSaturationRounds; ++round) {
        full.relay.push_back(Saturate(relay, turnSeconds));
        if (swarm && echoFigures.failures == 0) {
            full.echo.push_back(Saturate(*swarm, turnSeconds));
        }
    }
    if (swarm) {
        echoFigures.Merge(swarm->Join());
        echo.Stop();
    }
    return full;
}

std::string Millis(uint32_t micros) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(3) << micros / 1000.0 << " ms";
    return out.str();
}

uint32_t Percentile(std::vector<uint32_t>& sorted, double p) {
    if (sorted.empty()) {
        return 0;
    }
    const size_t at =
        std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
    return sorted[at];
}

std::optional<Options> Parse(const std::vector<std::string>& args) {
    Options options;
    std::string server;
    std::string key = Settings::Get("servicesPublicKey", "");
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--no-echo") {
            options.echo = false;
            continue;
        }
        if (i + 1 >= args.size()) {
            std::cerr << "sparkduel-tool loadtest: " << arg << " needs a value\n";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        try {
            if (arg == "--server") {
                server = value;
            } else if (arg == "--key") {
                key = value;
            } else if (arg == "--operator-key") {
                options.operatorKey = value;
            } else if (arg == "--data") {
                auto text = AtomicFile::Read(std::filesystem::path(value) / "operator.key");
                if (!text) {
                    std::cerr << "sparkduel-tool loadtest: cannot read " << value << "/operator.key\n";
                    return std::nullopt;
                }
                options.operatorKey = text->substr(0, text->find_first_of("\r\n"));
            } else if (arg == "--rooms") {
                options.rooms = std::stoi(value);
            } else if (arg == "--seconds") {
                options.seconds = std::stoi(value);
            } else if (arg == "--threads") {
                options.threads = std::stoi(value);
            } else if (arg == "--rate") {
                options.rate = std::stod(value);
            } else if (arg == "--saturate") {
                options.saturateSeconds = std::stoi(value);
            } else {
                std::cerr << "sparkduel-tool loadtest: unknown option " << arg << "\n";
                return std::nullopt;
            }
        } catch (const std::exception&) {
            std::cerr << "sparkduel-tool loadtest: " << arg << " needs a number\n";
            return std::nullopt;
        }
    }
    auto endpoint = ServiceEndpoint::Parse(server);
    if (!endpoint || endpoint->port == 0) {
        std::cerr << "sparkduel-tool loadtest: --server HOST:PORT is needed\n";
        return std::nullopt;
    }
    endpoint->hostKey = SecureChannel::FromHex(key);
    if (!endpoint->hostKey) {
        std::cerr << "sparkduel-tool loadtest: the host's public key is needed (--key HEX or the setting "
                     "servicesPublicKey; sparkduel-server logs it)\n";
        return std::nullopt;
    }
    if (options.operatorKey.empty()) {
        std::cerr
            << "sparkduel-tool loadtest: the operator's key is needed for the host's figures (--data DIR "
               "of the host, or --operator-key HEX from its operator.key)\n";
        return std::nullopt;
    }
    if (options.rooms < 1 || options.seconds < 0 || options.threads < 1 || options.threads > 64 ||
        options.rate <= 0 || options.saturateSeconds < 0) {
        std::cerr << "sparkduel-tool loadtest: rooms, threads and rate must be above 0, seconds 0 or more\n";
        return std::nullopt;
    }
    options.server = *endpoint;
    return options;
}

int Run(const std::vector<std::string>& args) {
    auto parsed = Parse(args);
    if (!parsed || !EnetLibrary::Ensure()) {
        return 2;
    }
    const Options& options = *parsed;
    const int clients = options.rooms * 2;
    Figures statsFigures;
    const auto before = AskStats(options, statsFigures);
    if (!before) {
        std::cerr << "sparkduel-tool loadtest: the host " << options.server.Text()
                  << (statsFigures.failures > 0 ? " refuses its figures:\n" : " does not answer\n");
        statsFigures.Report(std::cerr);
        return 1;
    }

    std::cout << "loadtest: " << options.rooms << " rooms, " << clients << " clients on " << options.threads
              << " threads against " << options.server.Text() << "\n";
    const auto meetStart = Clock::now();
    Swarm<LoadClient> relay(clients, options.threads, options, [&](uint32_t i, Figures& figures) {
        return std::make_unique<LoadClient>(i, options.server, figures, LoadClient::Goal::Play);
    });
    WaitFor([&] { return g_signedIn.load() == static_cast<uint64_t>(clients); }, 60 + clients / 100.0);
    const double signInSeconds = std::chrono::duration<double>(Clock::now() - meetStart).count();
    const bool met =
        WaitFor([&] { return relay.ready() == static_cast<uint64_t>(clients); }, 60 + clients / 100.0);
    const double meetSeconds = std::chrono::duration<double>(Clock::now() - meetStart).count();
    const auto held = AskStats(options, statsFigures);

    double battleRate = 0;
    FullSpeed full;
    Figures echoFigures;
    if (met && options.seconds > 0) {
        relay.SetPhase(Phase::Battle);
        const uint64_t startReceived = relay.received();
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
        battleRate = static_cast<double>(relay.received() - startReceived) /
                     std::chrono::duration<double>(Clock::now() - start).count();
        relay.SetPhase(Phase::Hold);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (options.saturateSeconds > 0) {
            full = RunFullSpeed(options, clients, relay, echoFigures);
        }
    }
    const auto after = AskStats(options, statsFigures);
    SignInRate repeat;
    if (met) {
        relay.SetPhase(Phase::SignIns);
        const auto start = Clock::now();
        const uint64_t expected = static_cast<uint64_t>(clients) * kRepeatSignIns;
        if (WaitFor([&] { return g_repeatSignIns.load() >= expected; }, 60 + clients / 100.0)) {
            repeat = SignInRate::Of(expected, Clock::now() - start, after, AskStats(options, statsFigures));
        }
    }
    Figures figures = relay.Join();
    Figures guestFigures;
    const SignInRate guests = NewGuests(options, clients, guestFigures);

    std::sort(figures.latencyMicros.begin(), figures.latencyMicros.end());
    std::sort(figures.probeLatencyMicros.begin(), figures.probeLatencyMicros.end());
    std::cout << std::fixed << std::setprecision(0);
    std::cout << "signed in:      " << figures.signedIn << " guests in " << std::setprecision(2)
              << signInSeconds << " s, " << std::setprecision(0)
              << static_cast<double>(figures.signedIn) / signInSeconds
              << " sign-ins/s (each with its connection and key exchange); " << figures.matched
              << " clients matched after " << std::setprecision(2) << meetSeconds << " s\n"
              << std::setprecision(0);
    std::cout << "new guests:     " << guests.perSecond
              << " sign-ins/s, each on a new connection with its key exchange; " << guests.perLoopSecond
              << " a second of the host's loop (one core, its waits for the account commits included)\n";
    std::cout << "sign-ins:       " << repeat.perSecond << " new guests/s on open connections ("
              << kRepeatSignIns << " from each client); " << repeat.perLoopSecond
              << " a second of the host's loop\n";
    if (held && before) {
        const double perRoom =
            (static_cast<double>(held->resident_bytes()) - static_cast<double>(before->resident_bytes())) /
            options.rooms;
        std::cout << "host memory:    " << held->resident_bytes() / (1024 * 1024) << " MiB with "
                  << held->rooms() << " rooms and " << held->connections() << " connections; "
                  << perRoom / 1024.0 << " KiB a room (two connections included)\n";
    }
    if (options.seconds > 0) {
        std::cout << "battle pace:    " << battleRate << " events/s received over " << options.seconds
                  << " s (" << options.rate << " a client a second, bursts of " << kBurstEvents << ")\n";
        auto latency = [](const char* label, std::vector<uint32_t>& sorted) {
            std::cout << label << "p50 " << Millis(Percentile(sorted, 0.50)) << ", p99 "
                      << Millis(Percentile(sorted, 0.99)) << ", max "
                      << Millis(sorted.empty() ? 0 : sorted.back()) << " over " << sorted.size()
                      << " events\n";
        };
        latency("raise to echo:  probes ", figures.probeLatencyMicros);
        latency("                crowd  ", figures.latencyMicros);
    }
    if (after) {
        std::cout << "host after:     " << after->resident_bytes() / (1024 * 1024) << " MiB, "
                  << after->cached_event_bytes() / 1024 << " KiB of cached events in "
                  << after->cache_memory_bytes() / 1024 << " KiB of cache memory\n";
    }
    if (!full.relay.empty()) {
        auto turnText = [&](size_t turn) {
            std::ostringstream text;
            text << std::fixed << std::setprecision(0) << full.relay[turn] / 1000 << "k";
            if (turn < full.echo.size()) {
                text << "/" << full.echo[turn] / 1000 << "k";
            }
            return text.str();
        };
        std::cout << "full speed:     ";
        if (full.Counted() == 0) {
            std::cout << "no figure: no turn counts";
        } else {
            const double relayFull = full.Mean(full.relay);
            std::cout << "relay " << relayFull << " events/s";
            if (!full.echo.empty()) {
                const double echoFull = full.Mean(full.echo);
                std::cout << ", bare ENet echo " << echoFull << " events/s, ratio " << std::setprecision(2)
                          << relayFull / echoFull << std::setprecision(0);
            }
            std::cout << " (turns:";
            for (size_t turn = 0; turn < full.relay.size(); ++turn) {
                if (full.Shortfall(turn).empty()) {
                    std::cout << " " << turnText(turn);
                }
            }
            std::cout << ")";
        }
        std::cout << "\n";
        for (size_t turn = 0; turn < full.relay.size(); ++turn) {
            if (const std::string why = full.Shortfall(turn); !why.empty()) {
                const std::string text = "full-speed turn " + std::to_string(turn + 1) + " (" +
                                         turnText(turn) + ") left out: " + why;
                std::cout << "                " << text << "\n";
                // Nothing delivered is a run gone wrong; a short turn, a machine busy meanwhile.
                if (full.relay[turn] <= 0) {
                    figures.Fail(text);
                }
            }
        }
    }
    figures.Merge(echoFigures);
    figures.Merge(guestFigures);
    figures.Merge(statsFigures);
    if (!met) {
        figures.Fail("only " + std::to_string(relay.ready()) + " of " + std::to_string(clients) +
                     " clients met");
    }
    std::cout << "failures:       " << figures.failures << "\n";
    figures.Report(std::cout);
    return figures.failures == 0 ? 0 : 1;
}

const ToolRegistry::Entry kEntry(
    "loadtest",
    "      --server HOST:PORT [--key HEX] (--data DIR | --operator-key HEX) [--rooms R] [--seconds S]\n"
    "      [--threads T] [--rate N] [--saturate S] [--no-echo]: R rooms (500) of two guests meet through\n"
    "      the SQL lobby and raise N events a second each (5) with bursts for S seconds (20); then\n"
    "      full-speed traffic against the host and a bare ENet echo; prints sign-ins/s, events/s,\n"
    "      latency, host memory, failures. The host's figures need its operator key (operator.key)\n",
    Run);

}  // namespace
