#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// The accounts of the host in SQLite: accounts, the hashes of guest credentials, the players of the
// games service with the account each is linked to, and the sessions of sign-ins. Writes gather in
// one transaction that the host's loop commits before it sends the answers, so an acknowledged
// sign-in is on disk. The operator tool may write while the host runs; each waits out the other's
// short transaction, up to the busy timeout it opened with.
class AccountStore {
public:
    using Hash = std::array<uint8_t, 32>;

    struct Account {
        std::string id;
        std::string displayName;
        bool guest = true;
    };

    struct GamesPlayer {
        std::string playerId;
        Hash secretHash{};
        std::string displayName;
        std::string accountId;  // empty until a sign-in or a link gives it one
    };

    // One sign-in and every token renewed from it.
    struct Session {
        std::string id;
        std::string accountId;
        int64_t beganMillis = 0;
        int64_t endsMillis = 0;  // however often its token is renewed, never past this
    };

    AccountStore() = default;
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // `busyTimeoutMillis`: how long a write waits for another process's transaction to end.
    bool Open(const std::filesystem::path& file, int busyTimeoutMillis, std::string* error);

    std::optional<Account> Find(const std::string& accountId);
    std::optional<Account> FindByGuestCredential(const Hash& credentialHash);
    // A new account; a guest one holds the credential.
    std::optional<Account> Create(const std::string& displayName, bool guest, const Hash* guestCredential);
    bool SetDisplayName(const std::string& accountId, const std::string& displayName);
    bool SetGuest(const std::string& accountId, bool guest);

    std::optional<GamesPlayer> FindGamesPlayer(const std::string& playerId);
    bool PutGamesPlayer(const GamesPlayer& player);

    bool AddSession(const Session& session);
    std::optional<Session> FindSession(const std::string& sessionId);
    // Removes the session, so no token of it signs in again; false when the store failed.
    bool EndSession(const std::string& sessionId);
    // Removes every session of the account; the count of those that had not ended by `nowMillis`,
    // nothing when the store failed.
    std::optional<int> EndSessionsOf(const std::string& accountId, int64_t nowMillis);
    // Removes a few of the sessions that ended before `endedBeforeMillis`: called on every new
    // session, it keeps the table to about the sessions that can still be used.
    bool PruneSessions(int64_t endedBeforeMillis);

    // Ends the open transaction; false (with a log line) when it could not be written.
    bool Commit();
    // Writes wait in the open transaction for Commit.
    bool HasUncommitted() const { return m_bInTransaction; }

    // A fresh account id: 28 characters, as hosted sign-in services give, and one that IsIssuable.
    static std::string NewAccountId();
    // An account's device document is "User/{id}DeviceID", so an id ending in "DeviceID" would name
    // another account's device document as its own user document: such ids are never issued.
    static bool IsIssuable(const std::string& accountId);

private:
    bool Exec(const char* sql);
    bool BeginWrite();
    // The statement of `sql` (one of this file's literals), prepared once and kept: parsing it
    // for every sign-in cost more than running it.
    sqlite3_stmt* Prepare(const char* sql);
    // Runs a statement that returns no rows; false, with a log line, when it fails.
    bool Done(sqlite3_stmt* statement);

    sqlite3* m_pDb = nullptr;
    bool m_bInTransaction = false;
    std::unordered_map<const char*, sqlite3_stmt*> m_dicStatements;
};
