#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/LogSummary.h"
#include "platform/services/SecureChannel.h"
#include "server/ClientSession.h"
#include "server/DataFolderLock.h"
#include "server/RateLimiter.h"
#include "server/auth/AccountStore.h"
#include "server/auth/AuthService.h"
#include "server/auth/TokenIssuer.h"
#include "server/directory/NodeDirectory.h"
#include "server/docs/DocService.h"
#include "server/docs/DocumentStore.h"
#include "server/economy/BattleReferee.h"
#include "server/economy/EconomyService.h"
#include "server/relay/Relay.h"
#include "server/transport/HostTransport.h"
#include "tables/TableManager.h"

struct ServicesHostOptions {
    std::string listenHost = "127.0.0.1";
    uint16_t port = 0;  // 0: any free port
    std::filesystem::path dataDir;
    // Accounts and documents in this PostgreSQL database; empty: SQLite files in the data folder.
    std::string dbUrl;
    size_t maxConnections = 4000;
    std::vector<std::string> regions{"asia"};
    // Per source address. A crowd behind one address (a campus, a carrier's NAT) may need more; the
    // load tool, whose clients all come from one address, needs far more.
    RateLimiter::Limit connectionLimit{20, 60};
    RateLimiter::Limit signInLimit{10, 30};
    size_t connectionsPerAddress = 32;
    // A connection that has not signed in by then (nor authenticated a games player, nor asked the
    // operator's stats) is closed: it would hold a slot for nothing.
    int64_t signInDeadlineMillis = 30000;
    // How long a session lasts from its sign-in, however often it is renewed.
    int64_t sessionLifetimeMillis = AuthService::Settings{}.sessionLifetimeMillis;
    RelayLimits relayLimits;
    // The host's time in Unix milliseconds, which clients take as theirs; empty: this machine's clock.
    std::function<int64_t()> wallClock;
    // The game's packed tables, which the economy judges by; empty: the "Table" folder of the assets.
    std::filesystem::path tablesDir;
    // The zone whose midnight is the daily reset, in seconds east of UTC (DayClock::ParseZone).
    int32_t dayZoneOffsetSeconds = 0;
    // Battle messages of one member the referee refuses before that member loses the battle.
    int32_t refusedBattleMessages = BattleReferee::Settings{}.refusedToLose;
    // With `dbUrl`, the host is a node of the service on that database. Where clients reach it
    // (HOST:PORT); empty: the listen address.
    std::string advertise;
    // A node whose heart has not beaten this long is counted gone.
    int64_t nodeTimeoutMillis = 10000;
};

// The services host: one loop over the encrypted connections that hands each envelope to the
// module serving it (sign-in, relay, documents, the economy) and answers it. A request that does not parse,
// is not for the host, is over a bound or comes before its sign-in is answered with an error and logged
// (summed a second at a time per address and cause); nothing a client sends stops the loop.
class ServicesHost : public HostTransport::Listener, private Relay::Outbox, private DocService::Outbox {
public:
    ServicesHost() = default;
    ~ServicesHost() override;
    ServicesHost(const ServicesHost&) = delete;
    ServicesHost& operator=(const ServicesHost&) = delete;

    // Makes the data folder (owner-only), reads or makes the keys, loads the tables, opens the
    // account store and the document store, and listens. False with `error` set when any of it fails.
    bool Open(const ServicesHostOptions& options, std::string* error);
    uint16_t port() const { return m_pTransport ? m_pTransport->port() : 0; }
    const SecureChannel::PublicKey& publicKey() const { return m_cKeys.publicKey; }

    // Serves until Stop(); then tells every client and returns.
    void Run();
    // One turn of the loop: waits up to `timeoutMs` for traffic, handles it, commits, sends.
    void RunOnce(int timeoutMs);
    // From any thread or a signal handler.
    void Stop() { m_bStop.store(true); }

    // What the transport hands the host; the fuzzer hands them too.
    void OnOpened(HostTransport::ConnectionId id, const std::string& address) override;
    void OnEnvelope(HostTransport::ConnectionId id, std::string_view plaintext) override;
    void OnClosed(HostTransport::ConnectionId id, const HostTransport::CloseCause& cause) override;

private:
    void Deliver(uint64_t connection, const sparkduel::services::Envelope& envelope) override;
    void Deliver(uint64_t connection, const std::string& envelopeBytes) override;
    void AnswerLater(uint64_t connection, uint32_t requestId, const sparkduel::services::Response& response,
                     const char* operation) override;

    std::optional<sparkduel::services::Response> Dispatch(ClientSession& session,
                                                          const sparkduel::services::Envelope& envelope);
    // Signs out every connection still signed in with the session that was signed out.
    void SignOutSession(const std::string& sessionId);
    // False when the session's address is over its rate of sign-ins.
    bool AdmitSignIn(const ClientSession& session);
    // True when the request carries the operator's key.
    bool IsOperator(const sparkduel::services::GetHostStats& request) const;
    // Closes the connections that have not signed in within the deadline.
    void CloseUnsigned(int64_t nowMillis);
    void Answer(ClientSession& session, uint32_t requestId, const sparkduel::services::Response& response,
                const char* operation);
    // Commits the turn's account changes, then sends the answers that waited for it; when the
    // commit fails they are refused and their connections closed, as their sign-ins are undone.
    void CommitAccounts();
    sparkduel::services::Response Stats() const;
    int64_t WallMillis() const;

    DataFolderLock m_cLock;
    SecureChannel::KeyPair m_cKeys;
    std::string m_strOperatorKey;  // in hex, as GetHostStats carries it
    std::unique_ptr<HostTransport> m_pTransport;
    std::unique_ptr<AccountStore> m_pAccounts;
    std::optional<TokenIssuer> m_cTokens;
    std::unique_ptr<AuthService> m_pAuth;
    std::unique_ptr<Relay> m_pRelay;
    std::unique_ptr<DocumentStore> m_pStore;
    // The host's own table set: an embedded host runs beside the game's.
    std::unique_ptr<TableManager> m_pTables;
    std::unique_ptr<EconomyService> m_pEconomy;
    std::unique_ptr<BattleReferee> m_pReferee;
    std::unique_ptr<DocService> m_pDocs;
    std::unique_ptr<NodeDirectory> m_pDirectory;  // with a PostgreSQL database
    std::unordered_map<uint64_t, ClientSession> m_dicSessions;
    std::optional<RateLimiter> m_cSignInLimiter;
    LogSummary m_cLog;
    int64_t m_nSignInDeadlineMillis = 0;
    // The connections that have not signed in, and since when (steady milliseconds).
    std::unordered_map<uint64_t, int64_t> m_dicUnsigned;
    // Events an operation causes wait here until its answer has gone.
    bool m_bHoldEvents = false;
    std::vector<std::pair<uint64_t, std::string>> m_listHeld;
    // Answers of the sign-in service wait here for the turn's commit: none promises an account
    // that a crash right after could lose.
    struct HeldAnswer {
        uint64_t connection = 0;
        uint32_t requestId = 0;
        sparkduel::services::Response response;
        const char* operation = "";
    };
    std::vector<HeldAnswer> m_listAfterCommit;
    // The loop's waits in the account commits' syncs: time it serves nothing, which its processor
    // time does not show.
    uint64_t m_nCommitWaitMicros = 0;
    int64_t m_nLastTickMillis = 0;
    std::function<int64_t()> m_fnWallClock;
    int32_t m_nDayZoneOffsetSeconds = 0;
    std::atomic<bool> m_bStop{false};
};
