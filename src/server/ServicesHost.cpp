/*
 * Joins the transport, accounts, relay, documents, economy and battle referee into one loop on the
 * thread that calls Run. Open builds them and must succeed first; Run then repeats RunOnce until
 * m_bStop is set. A request enters at OnEnvelope, goes through Dispatch to the module that serves
 * it, and leaves through Answer. Account answers wait in m_listAfterCommit until CommitAccounts
 * has stored the changes they report. m_dicSessions holds the open connections, and m_dicUnsigned
 * the time from which each sign-in deadline counts.
 */
#include "server/ServicesHost.h"

#include <sodium.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/BuildInfo.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogText.h"
#include "platform/services/ProtobufLog.h"
#include "server/KeyFile.h"
#include "server/Limits.h"
#include "server/Reply.h"
#include "server/StackArena.h"
#include "server/auth/AccountStoreFactory.h"
#include "server/directory/NodeDirectory.h"
#include "server/docs/DocumentStoreFactory.h"
#include "server/transport/HostKey.h"

namespace sv = sparkduel::services;

namespace {

// Least time between two rounds of housekeeping in RunOnce; the referee's tick does not wait for
// it.
constexpr int kTickMillis = 100;
constexpr size_t kArenaBlockBytes = 2048;
// Longest wait for packets in a turn. Run looks at m_bStop only between turns, so this also bounds
// how long an idle loop takes to notice a stop.
constexpr int kIdleWaitMillis = 5;
// How much of a refusal's reason goes into the log; the client hears all of it.
constexpr size_t kReasonLogBytes = 300;
// How long the loop waits for the operator tool's write to the account store: its transactions
// are short, and the loop must not stall.
constexpr int kAccountsBusyMillis = 100;

int64_t SystemMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// For deadlines and ticks: unlike the system clock, this one does not jump when the machine's time
// is set.
int64_t SteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The second number in statm is the resident size in pages, hence the multiplication: 25600 pages
// of 4096 bytes are 104857600 bytes. If the file cannot be read, the result is 0.
uint64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    uint64_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// The calling thread's processor time: the loop's, as the stats are answered on it.
uint64_t ThreadCpuMicros() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    auto micros = [](const timeval& t) {
        return static_cast<uint64_t>(t.tv_sec) * 1000000 + static_cast<uint64_t>(t.tv_usec);
    };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}

// Names for log lines. The bodies that only a host sends share one name. The switch has no
// default, so a compiler that warns about unhandled enum values points out a new body without a
// name.
const char* OperationName(sv::Envelope::BodyCase body) {
    switch (body) {
        case sv::Envelope::kPing:
            return "ping";
        case sv::Envelope::kGamesAuthenticate:
            return "games authenticate";
        case sv::Envelope::kSignInGuest:
            return "guest sign-in";
        case sv::Envelope::kSignInGames:
            return "games sign-in";
        case sv::Envelope::kLinkGames:
            return "link";
        case sv::Envelope::kSignOut:
            return "sign-out";
        case sv::Envelope::kSetDisplayName:
            return "display name";
        case sv::Envelope::kAuthenticate:
            return "authenticate";
        case sv::Envelope::kRelayConnect:
            return "relay connect";
        case sv::Envelope::kJoinRandomRoom:
            return "join random room";
        case sv::Envelope::kCreateRoom:
            return "create room";
        case sv::Envelope::kJoinRoom:
            return "join room";
        case sv::Envelope::kLeaveRoom:
            return "leave room";
        case sv::Envelope::kRaiseEvent:
            return "raise event";
        case sv::Envelope::kSetRoomOptions:
            return "room options";
        case sv::Envelope::kPlayComputer:
            return "play computer";
        case sv::Envelope::kReadDocument:
            return "document read";
        case sv::Envelope::kWriteDocument:
            return "document write";
        case sv::Envelope::kWatchDocument:
            return "document watch";
        case sv::Envelope::kUnwatchDocument:
            return "document unwatch";
        case sv::Envelope::kGetServerTime:
            return "server time";
        case sv::Envelope::kPlayerOperation:
            return "player operation";
        case sv::Envelope::kGetHostStats:
            return "host stats";
        case sv::Envelope::kWelcome:
        case sv::Envelope::kResponse:
        case sv::Envelope::kEvent:
            return "host message";
        case sv::Envelope::BODY_NOT_SET:
            break;
    }
    return "empty envelope";
}

}  // namespace

ServicesHost::~ServicesHost() = default;

// A clock given in the options replaces the system's for sign-ins, the server time and the economy
// alike. Deadlines and ticks stay on SteadyMillis and do not follow it.
int64_t ServicesHost::WallMillis() const {
    return m_fnWallClock ? m_fnWallClock() : SystemMillis();
}

// Stops at the first step that fails; what was built until then stays in the members. The order of
// the steps matters, as later ones use the keys, tables and stores of earlier ones.
bool ServicesHost::Open(const ServicesHostOptions& options, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    // create_directories also returns false when the folder is already there, so its result is not
    // used; the error code and a look at the path decide.
    if (ec || !std::filesystem::is_directory(options.dataDir)) {
        if (error) {
            *error = "cannot create the data folder " + options.dataDir.string() + ": " + ec.message();
        }
        return false;
    }
    std::filesystem::permissions(options.dataDir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    // Comes before any key, token or store is opened, so a second host on the same folder stops
    // here without touching them.
    if (!m_cLock.Take(options.dataDir, error)) {
        return false;
    }
    ProtobufLog::Install();
    const std::filesystem::path tables =
        options.tablesDir.empty() ? Application::assetsPath() / "Table" : options.tablesDir;
    m_pTables = std::make_unique<TableManager>();
    if (!m_pTables->Load(tables, LANGUAGE_TYPE::ENG)) {
        if (error) {
            *error = "cannot load the game tables of " + tables.string() +
                     " (the line before names the file); name the folder with --tables";
        }
        return false;
    }
    auto keys = HostKey::LoadOrCreate(options.dataDir, error);
    if (!keys) {
        return false;
    }
    m_cKeys = *keys;
    auto operatorKey = KeyFile::ReadOrMake(options.dataDir / "operator.key", &KeyFile::Random, error);
    if (!operatorKey) {
        return false;
    }
    // Kept as hex text because IsOperator compares it with the text a request carries.
    m_strOperatorKey = SecureChannel::ToHex(*operatorKey);
    m_nSignInDeadlineMillis = options.signInDeadlineMillis;
    // The port first: a host that cannot have it touches no store. Nothing is read from it before Run.
    HostTransport::Settings transport;
    transport.connectionRate = options.connectionLimit;
    transport.connectionsPerAddress = options.connectionsPerAddress;
    transport.wallClock = options.wallClock;
    transport.dayZoneOffsetSeconds = options.dayZoneOffsetSeconds;
    m_pTransport =
        std::make_unique<HostTransport>(m_cKeys, static_cast<HostTransport::Listener&>(*this), transport);
    if (!m_pTransport->Open(options.listenHost, options.port, options.maxConnections, error)) {
        return false;
    }
    m_fnWallClock = options.wallClock;
    m_cTokens = TokenIssuer::LoadOrCreate(options.dataDir, error);
    const StoreLocation location{options.dataDir, options.dbUrl};
    if (!m_cTokens) {
        return false;
    }
    m_pAccounts = AccountStoreFactory::Open(location, kAccountsBusyMillis, error);
    if (!m_pAccounts) {
        return false;
    }
    m_pAuth = std::make_unique<AuthService>(*m_pAccounts, *m_cTokens,
                                            AuthService::Settings{options.sessionLifetimeMillis});
    m_pStore = DocumentStoreFactory::Open(location, SPARKDUEL_VERSION, error);
    if (!m_pStore) {
        return false;
    }
    if (!options.dbUrl.empty()) {
        NodeDirectory::Settings node;
        node.url = options.dbUrl;
        node.address =
            options.advertise.empty() ? options.listenHost + ":" + std::to_string(port()) : options.advertise;
        node.nodeTimeout = std::chrono::milliseconds(options.nodeTimeoutMillis);
        m_pDirectory = NodeDirectory::Open(node, error);
        if (!m_pDirectory) {
            return false;
        }
    }
    m_nDayZoneOffsetSeconds = options.dayZoneOffsetSeconds;
    // From here on each service is handed references to earlier ones: the economy needs the relay,
    // the referee needs both, and the documents need the economy. Building one sooner would
    // dereference a null pointer.
    m_pRelay =
        std::make_unique<Relay>(static_cast<Relay::Outbox&>(*this), options.regions, options.relayLimits);
    m_pEconomy = std::make_unique<EconomyService>(
        *m_pStore, *m_pTables, *m_pRelay, static_cast<DocService::Outbox&>(*this), m_cLog,
        EconomyService::Settings{[this] { return WallMillis(); }, options.dayZoneOffsetSeconds});
    m_pReferee = std::make_unique<BattleReferee>(*m_pEconomy, *m_pRelay, *m_pTables, m_cLog,
                                                 BattleReferee::Settings{options.refusedBattleMessages});
    // The relay gets a plain pointer; m_pReferee keeps the ownership.
    m_pRelay->SetObserver(m_pReferee.get());
    m_pDocs = std::make_unique<DocService>(*m_pStore, static_cast<DocService::Outbox&>(*this), *m_pEconomy);
    // Created only now that the limit is known. AdmitSignIn uses it without a check, so no
    // envelope may be handled before this point.
    m_cSignInLimiter.emplace(options.signInLimit);
    Log::Info("Host: listening on " + options.listenHost + ":" + std::to_string(port()) + " with data in " +
              options.dataDir.string() + ", accounts in " + m_pAccounts->Describe() + "; public key " +
              SecureChannel::ToHex(m_cKeys.publicKey));
    return true;
}

// Blocks until a stop is asked for, then winds down in a fixed order: pending work, account
// commit, answers, and last the closing of the connections.
void ServicesHost::Run() {
    while (!m_bStop.load()) {
        RunOnce(kIdleWaitMillis);
    }
    Log::Info("Host: stopping; " + std::to_string(m_dicSessions.size()) + " connections told");
    // Writes and the player's operations already asked are finished and answered before the
    // clients are told.
    while (m_pDocs->Pending() > 0 || m_pEconomy->Pending() > 0) {
        // No packets are taken in during this loop, so clients cannot add to the work it waits
        // for.
        m_pStore->Poll(std::chrono::milliseconds(50));
    }
    // This hands the held sign-in answers to the transport and the flush sends them. Closing the
    // connections first would lose them.
    CommitAccounts();
    m_pTransport->Flush();
    m_pTransport->CloseAll(sv::DISCONNECT_SERVER_SHUTDOWN);
    m_cLog.FlushAll();
    // What came in while the clients were told is kept, though no answer can reach them now.
    m_pAccounts->Commit();
    m_listAfterCommit.clear();
    Log::Info("Host: stopped");
}

// One turn of the loop. Account changes from all packets of the turn share the single commit near
// the end, and the flush after it sends their answers in the same turn.
void ServicesHost::RunOnce(int timeoutMs) {
    // While the store works, the loop comes back soon for its answers.
    m_pTransport->Service(m_pDocs->Pending() > 0 ? 1 : timeoutMs);
    m_pDocs->Poll();
    const int64_t now = SteadyMillis();
    m_pReferee->Tick(now);
    // After a round at 5000, a turn at 5060 skips this block, and one at 5103 runs it and counts
    // the next 100 ms from 5103.
    if (now - m_nLastTickMillis >= kTickMillis) {
        m_nLastTickMillis = now;
        m_pRelay->Tick(now);
        if (m_pDirectory) {
            // Connections and rooms count alike: 40 connections and 15 rooms give a load of 55.
            m_pDirectory->SetLoad(static_cast<int32_t>(m_dicSessions.size() + m_pRelay->stats().rooms));
        }
        CloseUnsigned(now);
        m_cLog.Flush(std::chrono::steady_clock::now());
        ProtobufLog::Flush();
    }
    CommitAccounts();
    m_pTransport->Flush();
}

// Commits first and answers second, so no client is told of a sign-in that the store then loses.
// When the commit fails, every held answer is replaced by a refusal, whatever it said.
void ServicesHost::CommitAccounts() {
    // Either can be present alone: a refused sign-in may change nothing, yet its answer waits in
    // the list.
    if (!m_pAccounts->HasUncommitted() && m_listAfterCommit.empty()) {
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const uint64_t cpuBefore = ThreadCpuMicros();
    const bool stored = m_pAccounts->Commit();
    const auto wall = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count());
    const uint64_t cpu = ThreadCpuMicros() - cpuBefore;
    // Wall time beyond the thread's processor time was spent waiting: 5000 microseconds of wall
    // and 800 of processor time add 4200. The comparison keeps the unsigned subtraction from
    // wrapping when the processor time comes out larger.
    m_nCommitWaitMicros += wall > cpu ? wall - cpu : 0;
    if (!stored) {
        Log::Error("Host: the account store could not commit this turn's changes to " +
                   m_pAccounts->Describe() + "; " + std::to_string(m_listAfterCommit.size()) +
                   " sign-in answer(s) refused and their connections closed");
    }
    for (const HeldAnswer& held : m_listAfterCommit) {
        auto it = m_dicSessions.find(held.connection);
        // The client may have gone since it asked; its answer is dropped, but the commit stands.
        if (it == m_dicSessions.end()) {
            continue;
        }
        if (stored) {
            Answer(it->second, held.requestId, held.response, held.operation);
        } else {
            Answer(it->second, held.requestId,
                   Reply::Refuse(sv::INTERNAL_ERROR, "the account store failed; see the host's log"),
                   held.operation);
            // The session in memory may already name an account whose sign-in was not stored, so
            // the connection does not go on with it.
            m_pTransport->Close(held.connection, sv::DISCONNECT_SERVER_ERROR);
        }
    }
    m_listAfterCommit.clear();
}

void ServicesHost::OnOpened(HostTransport::ConnectionId id, const std::string& address) {
    ClientSession& session = m_dicSessions[id];
    session.id = id;
    session.address = address;
    // The deadline runs from the opening. CloseUnsigned looks only at this table, so a connection
    // missing from it is never closed for not signing in.
    m_dicUnsigned[id] = SteadyMillis();
    Log::Info("Host: " + session.Name() + " opened");
}

// With a deadline of 10000 ms, a connection entered at 2000 is kept at 11999 and closed at 12000.
void ServicesHost::CloseUnsigned(int64_t now) {
    for (auto it = m_dicUnsigned.begin(); it != m_dicUnsigned.end();) {
        if (now - it->second < m_nSignInDeadlineMillis) {
            ++it;
            continue;
        }
        auto session = m_dicSessions.find(it->first);
        if (session != m_dicSessions.end()) {
            m_cLog.Write(LogLevel::Warning,
                         "Host: connections closed for no sign-in, from " +
                             std::string(RateLimiter::HostOf(session->second.address)),
                         "Host: " + session->second.Name() + " closed: not signed in within " +
                             std::to_string(m_nSignInDeadlineMillis / 1000) + " s",
                         std::chrono::steady_clock::now());
            m_pTransport->Close(it->first, sv::DISCONNECT_SIGN_IN_DEADLINE);
        }
        // The entry goes along with the request to close, so the same connection is not closed and
        // logged again on the next round. erase returns the next entry, which is why the loop
        // header does not advance.
        it = m_dicUnsigned.erase(it);
    }
}

// Removes the connection from the relay, the documents and both tables. An account answer still
// held for it needs no cleaning up, as CommitAccounts skips connections without a session.
void ServicesHost::OnClosed(HostTransport::ConnectionId id, const HostTransport::CloseCause& cause) {
    auto it = m_dicSessions.find(id);
    if (it == m_dicSessions.end()) {
        return;
    }
    Log::Info("Host: " + it->second.Name() + " closed" +
              (it->second.signedIn() ? " (was " + it->second.accountId + ")" : std::string()) + ": " +
              cause.Text());
    m_pRelay->OnClosed(id, SteadyMillis());
    m_pDocs->Forget(id);
    m_dicSessions.erase(it);
    m_dicUnsigned.erase(id);
}

// Handles one request from parsing to answer. Handlers change the session in place, so what a
// sign-in or sign-out means for the rest of the host is found by comparing the session before and
// after Dispatch.
void ServicesHost::OnEnvelope(HostTransport::ConnectionId id, std::string_view plaintext) {
    auto it = m_dicSessions.find(id);
    if (it == m_dicSessions.end()) {
        return;
    }
    ClientSession& session = it->second;
    // Most envelopes are small: parsed into a block on the stack, they cost no allocation.
    StackArena<kArenaBlockBytes> arena;
    sv::Envelope& envelope = arena.Create<sv::Envelope>();
    if (!envelope.ParseFromArray(plaintext.data(), static_cast<int>(plaintext.size()))) {
        // No request id could be read, so the answer carries 0.
        Answer(session, 0, Reply::Refuse(sv::INVALID_OPERATION, "the envelope does not parse"), "envelope");
        return;
    }
    // Copies, because Dispatch may overwrite or clear both strings.
    const std::string accountBefore = session.accountId;
    const std::string sessionBefore = session.sessionId;
    // A raised event is answered only when refused, before it reaches anyone: its events need not wait.
    m_bHoldEvents = envelope.body_case() != sv::Envelope::kRaiseEvent;
    // While m_bHoldEvents is set, Deliver collects events in m_listHeld, so a client gets an
    // immediate answer before the events its own request caused.
    auto response = Dispatch(session, envelope);
    m_bHoldEvents = false;
    if (session.accountId != accountBefore) {
        // What the connection watched belonged to the account it was.
        m_pDocs->Forget(id);
    }
    // The id from before is used, as the handler may have cleared the session's own. An empty id
    // must not get through: it would match every connection that is not signed in and restart all
    // their deadlines.
    if (envelope.body_case() == sv::Envelope::kSignOut && !sessionBefore.empty()) {
        SignOutSession(sessionBefore);
    }
    // Signed in, a games player proved, or the operator: the connection has a purpose. Signed out,
    // it has the deadline again.
    const bool vouched = response && response->return_code() == sv::OK &&
                         (envelope.body_case() == sv::Envelope::kGamesAuthenticate ||
                          envelope.body_case() == sv::Envelope::kGetHostStats);
    // A connection that was not signed in before and still is not matches neither branch and keeps
    // its old time, so failed attempts do not extend the deadline.
    if (session.signedIn() || vouched) {
        m_dicUnsigned.erase(id);
    } else if (!accountBefore.empty()) {
        m_dicUnsigned[id] = SteadyMillis();
    }
    // The operation decides, not the outcome, so refusals wait for the commit too. An empty
    // response means there is nothing to send now; a module that finishes later uses AnswerLater.
    if (response && AuthService::Serves(envelope)) {
        m_listAfterCommit.push_back(
            {id, envelope.request_id(), std::move(*response), OperationName(envelope.body_case())});
    } else if (response) {
        Answer(session, envelope.request_id(), *response, OperationName(envelope.body_case()));
    }
    for (const auto& [connection, bytes] : m_listHeld) {
        m_pTransport->Send(connection, bytes);
    }
    m_listHeld.clear();
}

// The first module that claims the envelope handles it, and the few operations that belong to none
// are answered at the end. An empty result is not an error: the answer comes later, or the
// operation has none when it succeeds.
std::optional<sv::Response> ServicesHost::Dispatch(ClientSession& session, const sv::Envelope& envelope) {
    if (AuthService::Serves(envelope)) {
        // The short circuit matters: account operations that do not sign in, such as a sign-out,
        // take no token from the address's bucket.
        if (AuthService::SignsIn(envelope) && !AdmitSignIn(session)) {
            return Reply::Refuse(sv::RATE_LIMITED, "too many sign-ins from this address; try again shortly");
        }
        return m_pAuth->Handle(session, envelope, WallMillis());
    }
    if (Relay::Serves(envelope)) {
        if (!session.signedIn()) {
            return Reply::Refuse(sv::NOT_ALLOWED_IN_STATE, "sign in before using the relay");
        }
        return m_pRelay->Handle(session, envelope, SteadyMillis());
    }
    if (DocService::Serves(envelope)) {
        return m_pDocs->Handle(session, envelope);
    }
    if (EconomyService::Serves(envelope)) {
        return m_pEconomy->Handle(session, envelope);
    }
    switch (envelope.body_case()) {
        case sv::Envelope::kPing: {
            sv::Response response;
            // Touching the field is enough to mark the empty message as present, which tells a
            // pong from a bare OK.
            response.mutable_pong();
            return response;
        }
        case sv::Envelope::kGetServerTime: {
            sv::Response response;
            response.mutable_server_time()->set_unix_millis(WallMillis());
            response.mutable_server_time()->set_day_zone_offset_seconds(m_nDayZoneOffsetSeconds);
            return response;
        }
        case sv::Envelope::kGetHostStats:
            if (!IsOperator(envelope.get_host_stats())) {
                return Reply::Refuse(sv::NOT_PERMITTED,
                                     "the host's figures are for its operator (operator.key)");
            }
            return Stats();
        default:
            return Reply::Refuse(sv::INVALID_OPERATION, "the envelope carries no operation of a client");
    }
}

// The id must not be empty, nor a reference to the sessionId of a session in the table: SignOut
// clears that string during the loop, and the connections after it would no longer match.
void ServicesHost::SignOutSession(const std::string& sessionId) {
    // The session's other connections (the relay's, a second device's) end with it.
    for (auto& [id, other] : m_dicSessions) {
        if (other.sessionId != sessionId) {
            continue;
        }
        Log::Info("Host: " + other.Name() + " signed out with its session");
        // For the relay this is the same as a closed connection, but the connection itself stays
        // open and may sign in again within a new deadline.
        m_pRelay->OnClosed(id, SteadyMillis());
        m_pDocs->Forget(id);
        other.SignOut();
        m_dicUnsigned[id] = SteadyMillis();
    }
}

bool ServicesHost::AdmitSignIn(const ClientSession& session) {
    // The port is cut off, so opening new connections from the same address does not give a fresh
    // bucket.
    return m_cSignInLimiter->Take(RateLimiter::HostOf(session.address), std::chrono::steady_clock::now())
        .allowed;
}

bool ServicesHost::IsOperator(const sv::GetHostStats& request) const {
    // sodium_memcmp reads the same number of bytes from both sides, so the sizes are compared
    // first. Its running time does not depend on where the bytes differ.
    return request.operator_key().size() == m_strOperatorKey.size() &&
           sodium_memcmp(request.operator_key().data(), m_strOperatorKey.data(), m_strOperatorKey.size()) ==
               0;
}

sv::Response ServicesHost::Stats() const {
    // One copy of the relay's figures, so the four values below belong to the same moment. The
    // resident bytes are those of the whole process, the processor time only that of this thread.
    const Relay::Stats relay = m_pRelay->stats();
    sv::Response response;
    sv::HostStats* stats = response.mutable_host_stats();
    stats->set_connections(m_dicSessions.size());
    stats->set_rooms(relay.rooms);
    stats->set_members(relay.members);
    stats->set_cached_event_bytes(relay.cachedEventBytes);
    stats->set_cache_memory_bytes(relay.cacheMemoryBytes);
    stats->set_resident_bytes(ResidentBytes());
    stats->set_loop_cpu_micros(ThreadCpuMicros());
    stats->set_account_commit_wait_micros(m_nCommitWaitMicros);
    return response;
}

// Logs the answer if it is a refusal, wraps it with the request's id and sends it. The id is how
// the client matches an answer to its question.
void ServicesHost::Answer(ClientSession& session, uint32_t requestId, const sv::Response& response,
                          const char* operation) {
    if (response.return_code() != sv::OK) {
        const std::string refused =
            std::string(operation) + " refused (" + std::to_string(response.return_code()) + ")";
        // The first text names only the operation, code and address, so it is the same for repeats
        // from one address; the second has the connection and the reason.
        m_cLog.Write(LogLevel::Warning,
                     "Host: " + refused + " from " + std::string(RateLimiter::HostOf(session.address)),
                     "Host: " + session.Name() + ": " + refused + ": " +
                         LogText::Client(response.debug_message(), kReasonLogBytes),
                     std::chrono::steady_clock::now());
    }
    sv::Envelope envelope;
    envelope.set_request_id(requestId);
    *envelope.mutable_response() = response;
    std::string bytes = envelope.SerializeAsString();
    // The replacement is a short refusal that fits well within the bound, so Answer calls itself
    // only one level deep.
    if (bytes.size() > Limits::kEnvelopeBytes) {
        // A document can outgrow one packet; the client hears why rather than waiting for ever.
        Answer(
            session, requestId,
            Reply::Refuse(sv::FIELD_TOO_LARGE,
                          "the answer would be " + std::to_string(bytes.size()) + " bytes, more than the " +
                              std::to_string(Limits::kEnvelopeBytes) + " one packet carries"),
            operation);
        return;
    }
    m_pTransport->Send(session.id, bytes);
}

// For answers that are ready only after OnEnvelope has returned. The connection is looked up by id
// because it may have closed meanwhile; then the answer is dropped.
void ServicesHost::AnswerLater(uint64_t connection, uint32_t requestId, const sv::Response& response,
                               const char* operation) {
    auto it = m_dicSessions.find(connection);
    if (it != m_dicSessions.end()) {
        Answer(it->second, requestId, response, operation);
    }
}

void ServicesHost::Deliver(uint64_t connection, const sv::Envelope& envelope) {
    Deliver(connection, envelope.SerializeAsString());
}

// An event has no request that could be refused, so one that is too big is logged and dropped here
// instead of being answered.
void ServicesHost::Deliver(uint64_t connection, const std::string& bytes) {
    if (bytes.size() > Limits::kEnvelopeBytes) {
        Log::Warning("Host: an event of " + std::to_string(bytes.size()) + " bytes to connection " +
                     std::to_string(connection) + " is more than one packet carries; dropped");
        return;
    }
    // Set only while OnEnvelope runs Dispatch; events raised at other times, such as in a tick, go
    // straight to the transport.
    if (m_bHoldEvents) {
        m_listHeld.emplace_back(connection, bytes);
        return;
    }
    m_pTransport->Send(connection, bytes);
}
