#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The accounts of the host: accounts, the hashes of guest credentials, the players of the games
// service with the account each is linked to, and the sessions of sign-ins. Writes gather in one
// transaction that the host's loop commits before it sends the answers, so an acknowledged sign-in
// is durable. AccountStoreFactory opens the store of a host's StoreLocation.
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
    virtual ~AccountStore() = default;
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    virtual std::optional<Account> Find(const std::string& accountId) = 0;
    virtual std::optional<Account> FindByGuestCredential(const Hash& credentialHash) = 0;
    // A new account; a guest one holds the credential.
    virtual std::optional<Account> Create(const std::string& displayName, bool guest,
                                          const Hash* guestCredential) = 0;
    virtual bool SetDisplayName(const std::string& accountId, const std::string& displayName) = 0;
    virtual bool SetGuest(const std::string& accountId, bool guest) = 0;

    virtual std::optional<GamesPlayer> FindGamesPlayer(const std::string& playerId) = 0;
    // False too when the stored player is already linked to an account other than `player`'s,
    // which another host sharing the store gave it since it was read: the link stays.
    virtual bool PutGamesPlayer(const GamesPlayer& player) = 0;

    virtual bool AddSession(const Session& session) = 0;
    virtual std::optional<Session> FindSession(const std::string& sessionId) = 0;
    // Removes the session, so no token of it signs in again; false when the store failed.
    virtual bool EndSession(const std::string& sessionId) = 0;
    // Removes every session of the account; the count of those that had not ended by `nowMillis`,
    // nothing when the store failed.
    virtual std::optional<int> EndSessionsOf(const std::string& accountId, int64_t nowMillis) = 0;
    // Removes a few of the sessions that ended before `endedBeforeMillis`: called on every new
    // session, it keeps the table to about the sessions that can still be used.
    virtual bool PruneSessions(int64_t endedBeforeMillis) = 0;

    // Ends the open transaction; false (with a log line) when it could not be written.
    virtual bool Commit() = 0;
    // Writes wait in the open transaction for Commit.
    virtual bool HasUncommitted() const = 0;
    // Where the accounts are, for log lines: never a password.
    virtual std::string Describe() const = 0;

    // A fresh account id: 28 characters, as hosted sign-in services give, and one that IsIssuable.
    static std::string NewAccountId();
    // An account's device document is "User/{id}DeviceID", so an id ending in "DeviceID" would name
    // another account's device document as its own user document: such ids are never issued.
    static bool IsIssuable(const std::string& accountId);

protected:
    // Sessions pruned with each new one: more than one, so the ended ones never pile up.
    static constexpr int kPrunedPerSession = 16;
};
