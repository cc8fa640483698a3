#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// The accounts of the host in SQLite: accounts, the hashes of guest credentials and the players of
// the games service with the account each is linked to. Writes gather in one transaction that the
// host's loop commits before it sends the answers, so an acknowledged sign-in is on disk.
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

    AccountStore() = default;
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    bool Open(const std::filesystem::path& file, std::string* error);

    std::optional<Account> Find(const std::string& accountId);
    std::optional<Account> FindByGuestCredential(const Hash& credentialHash);
    // A new account; a guest one holds the credential.
    std::optional<Account> Create(const std::string& displayName, bool guest, const Hash* guestCredential);
    bool SetDisplayName(const std::string& accountId, const std::string& displayName);
    bool SetGuest(const std::string& accountId, bool guest);

    std::optional<GamesPlayer> FindGamesPlayer(const std::string& playerId);
    bool PutGamesPlayer(const GamesPlayer& player);

    // Ends the open transaction; false (with a log line) when it could not be written.
    bool Commit();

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

    sqlite3* m_pDb = nullptr;
    bool m_bInTransaction = false;
    std::unordered_map<const char*, sqlite3_stmt*> m_dicStatements;
};
