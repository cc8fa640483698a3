#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/auth/AccountStore.h"

struct sqlite3;
struct sqlite3_stmt;

// The accounts in a SQLite file of the data folder (accounts.db). The operator tool may write
// while the host runs; each waits out the other's short transaction, up to the busy timeout it
// opened with.
class SqliteAccountStore : public AccountStore {
public:
    // `busyTimeoutMillis`: how long a write waits for another process's transaction to end. Null
    // with `error` set when the file cannot be opened.
    static std::unique_ptr<SqliteAccountStore> Open(const std::filesystem::path& file, int busyTimeoutMillis,
                                                    std::string* error);
    ~SqliteAccountStore() override;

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
    std::string Describe() const override { return m_strWhere; }

private:
    SqliteAccountStore() = default;

    bool Exec(const char* sql);
    bool BeginWrite();
    // The statement of `sql` (one of this file's literals), prepared once and kept: parsing it
    // for every sign-in cost more than running it.
    sqlite3_stmt* Prepare(const char* sql);
    // Runs a statement that returns no rows; false, with a log line, when it fails.
    bool Done(sqlite3_stmt* statement);

    sqlite3* m_pDb = nullptr;
    std::string m_strWhere;
    bool m_bInTransaction = false;
    std::unordered_map<const char*, sqlite3_stmt*> m_dicStatements;
};
