#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "server/PostgresConnection.h"
#include "server/auth/AccountStore.h"

// The accounts in a PostgreSQL-protocol database, which several hosts share: a session one host
// commits is found by the others. Writes that another host may make at the same moment are single
// statements that settle it in the database (ON CONFLICT, row locks), never a read and then a write.
class PostgresAccountStore : public AccountStore {
public:
    // Connects to `url` (postgresql://...) and makes the tables when missing. Null with `error` set
    // (never showing a password) when it cannot.
    static std::unique_ptr<PostgresAccountStore> Open(const std::string& url, std::string* error);
    ~PostgresAccountStore() override;

    std::optional<Account> Find(const std::string& accountId) override;
    std::optional<Account> FindByGuestCredential(const Hash& credentialHash) override;
    std::optional<Account> Create(const std::string& displayName, bool guest,
                                  const Hash* guestCredential) override;
    bool SetDisplayName(const std::string& accountId, const std::string& displayName) override;
    bool SetGuest(const std::string& accountId, bool guest) override;
    std::optional<GamesPlayer> FindGamesPlayer(const std::string& playerId) override;
    bool PutGamesPlayer(const GamesPlayer& player) override;
    bool AddSession(const Session& session) override;
    std::optional<Session> FindSession(const std::string& sessionId) override;
    bool EndSession(const std::string& sessionId) override;
    std::optional<int> EndSessionsOf(const std::string& accountId, int64_t nowMillis) override;
    bool PruneSessions(int64_t endedBeforeMillis) override;
    bool Commit() override;
    bool HasUncommitted() const override { return m_bInTransaction; }
    std::string Describe() const override { return m_pConnection->where(); }

private:
    explicit PostgresAccountStore(std::unique_ptr<PostgresConnection> connection)
        : m_pConnection(std::move(connection)) {}

    // A value of a statement: text, or the bytes of a hash.
    struct Value {
        Value(const std::string& text) : data(text.c_str()), length(0), binary(false) {}
        Value(const Hash& hash)
            : data(reinterpret_cast<const char*>(hash.data())),
              length(static_cast<int>(hash.size())),
              binary(true) {}
        const char* data;
        int length;
        bool binary;
    };

    bool BeginWrite();
    // Runs the prepared statement `name`; null, with a log line, when it failed. `binaryResult`
    // gives the columns as their bytes (hashes) rather than as text. Outside a transaction a
    // broken connection is made again first.
    PostgresConnection::Result Run(const char* name, std::initializer_list<Value> values,
                                   bool binaryResult = false);
    // Runs a write in the turn's transaction; null, with a log line, when it failed.
    PostgresConnection::Result Write(const char* name, std::initializer_list<Value> values);

    std::unique_ptr<PostgresConnection> m_pConnection;
    bool m_bInTransaction = false;
};
