/*
 * Keeps accounts, guest credentials, games players and sessions in one SQLite connection, through
 * prepared statements that are reused from call to call. The first write after a commit opens a
 * transaction, later writes join it, and nothing is durable until Commit ends it. Reads run on the
 * same connection, so they see the writes still waiting for that commit. Each method borrows a
 * kept statement through a guard that resets it on the way out, whichever return is taken. Failure
 * comes back as false or an empty optional, not as an exception.
 */
#include "server/auth/sqlite/SqliteAccountStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <memory>

#include "platform/engine/Log.h"

namespace {

// A kept statement in use: made ready for its next use when it goes out of scope.
struct StatementReset {
    // unique_ptr skips its deleter for null, so a statement that failed to prepare may be held in
    // the guard too. The reset must come before the next binding, since SQLite refuses to bind a
    // statement that is in the middle of its rows; it also ends the read that a SELECT left at its
    // first row would hold open.
    void operator()(sqlite3_stmt* statement) const {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementReset>;

// Copies the text out, because SQLite's pointer lasts only until the statement is stepped or
// reset, and the guard resets it as the method returns. A NULL column gives an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call.
// Indexes count from 1, unlike the columns of a result, which count from 0.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void BindHash(sqlite3_stmt* statement, int index, const AccountStore::Hash& hash) {
    sqlite3_bind_blob(statement, index, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
}

// Run at every open, so each statement has to do nothing when its object is already there. The two
// indexes serve the session queries that do not go by id: ending all sessions of an account, and
// pruning by end time.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS accounts ("
    "  id TEXT PRIMARY KEY, display_name TEXT NOT NULL, guest INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS guest_credentials ("
    "  hash BLOB PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id));"
    "CREATE TABLE IF NOT EXISTS games_players ("
    "  player_id TEXT PRIMARY KEY, secret_hash BLOB NOT NULL, display_name TEXT NOT NULL,"
    "  account_id TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE IF NOT EXISTS sessions ("
    "  id TEXT PRIMARY KEY, account_id TEXT NOT NULL, began_millis INTEGER NOT NULL,"
    "  ends_millis INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS sessions_of_account ON sessions (account_id);"
    "CREATE INDEX IF NOT EXISTS sessions_by_end ON sessions (ends_millis);";

// About 40 MiB of write-ahead log at 4 KiB a page.
constexpr const char* kCheckpointPages = "PRAGMA wal_autocheckpoint=10000;";

}  // namespace

// The order matters: Commit may still need to prepare or run kept statements, so they are
// finalized after it, and sqlite3_close refuses a connection that has statements left. A store
// whose Open failed comes through here too.
SqliteAccountStore::~SqliteAccountStore() {
    if (m_pDb) {
        Commit();
        for (const auto& [sql, statement] : m_dicStatements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(m_pDb);
    }
}

std::unique_ptr<SqliteAccountStore> SqliteAccountStore::Open(const std::filesystem::path& file,
                                                             int busyTimeoutMillis, std::string* error) {
    // Made owner-only before SQLite opens it; its journals take the same mode.
    if (int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) {
        ::close(fd);
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<SqliteAccountStore> store(new SqliteAccountStore());
    store->m_strWhere = "SQLite file " + file.string();
    // SQLite usually hands back a handle even when opening fails. It supplies the message here,
    // and the store's destructor closes it once the error text has been built.
    if (sqlite3_open(file.c_str(), &store->m_pDb) != SQLITE_OK) {
        *error = "cannot open " + file.string() + ": " + sqlite3_errmsg(store->m_pDb);
        return nullptr;
    }
    sqlite3_busy_timeout(store->m_pDb, busyTimeoutMillis);
    // WAL with full syncs: a commit is on disk when it returns, and readers never wait.
    // Checkpoints a tenth as often as SQLite's default: with many accounts a turn's sign-ins land on
    // as many leaf pages of the random-keyed indexes, and each checkpoint copies and syncs them on
    // the loop; a page written by several turns is copied once.
    if (!store->Exec("PRAGMA journal_mode=WAL;") || !store->Exec("PRAGMA synchronous=FULL;") ||
        !store->Exec(kCheckpointPages) || !store->Exec(kSchema)) {
        *error = "cannot set up " + file.string() + ": " + sqlite3_errmsg(store->m_pDb);
        return nullptr;
    }
    return store;
}

bool SqliteAccountStore::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_pDb, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Log::Error(std::string("Auth: account store: ") + (message ? message : "error"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// The map is keyed by the address of the literal, not by its text, so a lookup compares no
// strings. A string built at run time must not be passed: its address could later hold other SQL
// and find the wrong statement. The map owns the statement and callers borrow it, so one text
// cannot be in use twice at the same time.
sqlite3_stmt* SqliteAccountStore::Prepare(const char* sql) {
    if (auto kept = m_dicStatements.find(sql); kept != m_dicStatements.end()) {
        return kept->second;
    }
    sqlite3_stmt* statement = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long. A failed one is
    // not stored, so the next call tries again.
    if (sqlite3_prepare_v3(m_pDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        Log::Error(std::string("Auth: account store: ") + sqlite3_errmsg(m_pDb));
        return nullptr;
    }
    m_dicStatements.emplace(sql, statement);
    return statement;
}

// A DELETE or UPDATE that matches no row also ends in SQLITE_DONE, so true means that the
// statement ran, not that it changed something.
bool SqliteAccountStore::Done(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        Log::Error(std::string("Auth: account store: ") + sqlite3_errmsg(m_pDb));
        return false;
    }
    return true;
}

// Every write method calls this first; only the first call after a commit does any work.
bool SqliteAccountStore::BeginWrite() {
    if (m_bInTransaction) {
        return true;
    }
    // IMMEDIATE takes the write lock now, so the wait for another process happens here, under the
    // busy timeout. A plain BEGIN would take it at the first write, and a transaction that had
    // already read could then be refused without a wait.
    Statement begin(Prepare("BEGIN IMMEDIATE;"));
    m_bInTransaction = begin && Done(begin.get());
    return m_bInTransaction;
}

bool SqliteAccountStore::Commit() {
    if (!m_bInTransaction) {
        return true;
    }
    // Cleared before the outcome is known: after success or rollback alike, the next write has to
    // begin a new transaction.
    m_bInTransaction = false;
    Statement commit(Prepare("COMMIT;"));
    if (commit && Done(commit.get())) {
        return true;
    }
    // The failed COMMIT is reset before the rollback runs. The rollback drops all writes since
    // BeginWrite, so false means that the whole group is lost, not just the last write.
    commit.reset();
    if (Statement rollback{Prepare("ROLLBACK;")}) {
        Done(rollback.get());
    }
    return false;
}

// An unknown id and a failed query both give nullopt; only a failure to prepare is logged.
std::optional<SqliteAccountStore::Account> SqliteAccountStore::Find(const std::string& accountId) {
    Statement statement(Prepare("SELECT id, display_name, guest FROM accounts WHERE id = ?1;"));
    if (!statement) {
        return std::nullopt;
    }
    BindText(statement.get(), 1, accountId);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    return Account{ColumnText(statement.get(), 0), ColumnText(statement.get(), 1),
                   sqlite3_column_int(statement.get(), 2) != 0};
}

std::optional<SqliteAccountStore::Account> SqliteAccountStore::FindByGuestCredential(
    const Hash& credentialHash) {
    Statement statement(Prepare("SELECT account_id FROM guest_credentials WHERE hash = ?1;"));
    if (!statement) {
        return std::nullopt;
    }
    BindHash(statement.get(), 1, credentialHash);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    // The id is copied into a string of its own before Find runs its separate statement, so the
    // outer row may stay open meanwhile.
    return Find(ColumnText(statement.get(), 0));
}

// The returned account is not durable until Commit. A null guestCredential makes an account
// without a credential row.
std::optional<SqliteAccountStore::Account> SqliteAccountStore::Create(const std::string& displayName,
                                                                      bool guest,
                                                                      const Hash* guestCredential) {
    if (!BeginWrite()) {
        return std::nullopt;
    }
    Account account{NewAccountId(), displayName, guest};
    Statement insert(Prepare("INSERT INTO accounts (id, display_name, guest) VALUES (?1, ?2, ?3);"));
    if (!insert) {
        return std::nullopt;
    }
    BindText(insert.get(), 1, account.id);
    BindText(insert.get(), 2, account.displayName);
    sqlite3_bind_int(insert.get(), 3, guest ? 1 : 0);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) {
        Log::Error(std::string("Auth: account store: ") + sqlite3_errmsg(m_pDb));
        return std::nullopt;
    }
    // Comes after the account's row, which the credential refers to by id. The hash is the primary
    // key, so one that is already stored makes this insert fail.
    if (guestCredential) {
        Statement credential(Prepare("INSERT INTO guest_credentials (hash, account_id) VALUES (?1, ?2);"));
        if (!credential) {
            return std::nullopt;
        }
        BindHash(credential.get(), 1, *guestCredential);
        BindText(credential.get(), 2, account.id);
        if (sqlite3_step(credential.get()) != SQLITE_DONE) {
            Log::Error(std::string("Auth: account store: ") + sqlite3_errmsg(m_pDb));
            return std::nullopt;
        }
    }
    return account;
}

bool SqliteAccountStore::SetDisplayName(const std::string& accountId, const std::string& displayName) {
    // BeginWrite runs before Prepare, and a failure of either leaves the guard null, so one check
    // covers both. Values are bound by their number, so ?1 is the id although ?2 stands first in
    // the SQL.
    Statement statement(BeginWrite() ? Prepare("UPDATE accounts SET display_name = ?2 WHERE id = ?1;")
                                     : nullptr);
    if (!statement) {
        return false;
    }
    BindText(statement.get(), 1, accountId);
    BindText(statement.get(), 2, displayName);
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

// As with the display name, an id that no account has still gives true.
bool SqliteAccountStore::SetGuest(const std::string& accountId, bool guest) {
    Statement statement(BeginWrite() ? Prepare("UPDATE accounts SET guest = ?2 WHERE id = ?1;") : nullptr);
    if (!statement) {
        return false;
    }
    BindText(statement.get(), 1, accountId);
    sqlite3_bind_int(statement.get(), 2, guest ? 1 : 0);
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

std::optional<SqliteAccountStore::GamesPlayer> SqliteAccountStore::FindGamesPlayer(
    const std::string& playerId) {
    Statement statement(Prepare(
        "SELECT player_id, secret_hash, display_name, account_id FROM games_players WHERE player_id = ?1;"));
    if (!statement) {
        return std::nullopt;
    }
    BindText(statement.get(), 1, playerId);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    GamesPlayer player;
    player.playerId = ColumnText(statement.get(), 0);
    // Copied only when the stored length fits the array exactly, so the copy can neither read past
    // the blob nor leave part of the hash unset.
    if (sqlite3_column_bytes(statement.get(), 1) == static_cast<int>(player.secretHash.size())) {
        const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(statement.get(), 1));
        std::copy(blob, blob + player.secretHash.size(), player.secretHash.begin());
    }
    player.displayName = ColumnText(statement.get(), 2);
    player.accountId = ColumnText(statement.get(), 3);
    return player;
}

// Replaces the whole row of a known player id, so the caller has to pass every field, not only the
// changed ones.
bool SqliteAccountStore::PutGamesPlayer(const GamesPlayer& player) {
    Statement statement(BeginWrite() ? Prepare("INSERT OR REPLACE INTO games_players "
                                               "(player_id, secret_hash, display_name, account_id) "
                                               "VALUES (?1, ?2, ?3, ?4);")
                                     : nullptr);
    if (!statement) {
        return false;
    }
    BindText(statement.get(), 1, player.playerId);
    BindHash(statement.get(), 2, player.secretHash);
    BindText(statement.get(), 3, player.displayName);
    BindText(statement.get(), 4, player.accountId);
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

// A plain INSERT: a session id already present breaks the primary key and gives false, leaving the
// older session as it was.
bool SqliteAccountStore::AddSession(const Session& session) {
    Statement statement(BeginWrite()
                            ? Prepare("INSERT INTO sessions (id, account_id, began_millis, ends_millis) "
                                      "VALUES (?1, ?2, ?3, ?4);")
                            : nullptr);
    if (!statement) {
        return false;
    }
    BindText(statement.get(), 1, session.id);
    BindText(statement.get(), 2, session.accountId);
    sqlite3_bind_int64(statement.get(), 3, session.beganMillis);
    sqlite3_bind_int64(statement.get(), 4, session.endsMillis);
    return Done(statement.get());
}

// The end time is not compared with the clock here: a session that is over but not yet pruned is
// still returned, with its endsMillis for the caller to judge.
std::optional<SqliteAccountStore::Session> SqliteAccountStore::FindSession(const std::string& sessionId) {
    Statement statement(
        Prepare("SELECT id, account_id, began_millis, ends_millis FROM sessions WHERE id = ?1;"));
    if (!statement) {
        return std::nullopt;
    }
    BindText(statement.get(), 1, sessionId);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    return Session{ColumnText(statement.get(), 0), ColumnText(statement.get(), 1),
                   sqlite3_column_int64(statement.get(), 2), sqlite3_column_int64(statement.get(), 3)};
}

bool SqliteAccountStore::EndSession(const std::string& sessionId) {
    Statement statement(BeginWrite() ? Prepare("DELETE FROM sessions WHERE id = ?1;") : nullptr);
    if (!statement) {
        return false;
    }
    BindText(statement.get(), 1, sessionId);
    return Done(statement.get());
}

// Deletes every session of the account but counts only those still running. With ends at 50, 100
// and 200 and nowMillis 100, three rows go and the result is 1. Zero is a success; nullopt means
// failure.
std::optional<int> SqliteAccountStore::EndSessionsOf(const std::string& accountId, int64_t nowMillis) {
    Statement count(BeginWrite() ? Prepare("SELECT COUNT(*) FROM sessions WHERE account_id = ?1 AND "
                                           "ends_millis > ?2;")
                                 : nullptr);
    if (!count) {
        return std::nullopt;
    }
    BindText(count.get(), 1, accountId);
    sqlite3_bind_int64(count.get(), 2, nowMillis);
    if (sqlite3_step(count.get()) != SQLITE_ROW) {
        Log::Error(std::string("Auth: account store: ") + sqlite3_errmsg(m_pDb));
        return std::nullopt;
    }
    // Read before the delete, which would leave nothing to count. BeginWrite already holds the
    // write lock, so no other process can add a session between the two statements.
    const int live = sqlite3_column_int(count.get(), 0);
    Statement remove(Prepare("DELETE FROM sessions WHERE account_id = ?1;"));
    if (!remove) {
        return std::nullopt;
    }
    BindText(remove.get(), 1, accountId);
    if (!Done(remove.get())) {
        return std::nullopt;
    }
    return live;
}

// The inner SELECT carries the limit because SQLite takes LIMIT on a DELETE only when built with
// that option. One call removes at most kPrunedPerSession rows, so a large backlog goes over
// several calls. The bound is strict: with 100, a session that ended at 99 may go and one that
// ended at 100 stays.
bool SqliteAccountStore::PruneSessions(int64_t endedBeforeMillis) {
    Statement statement(BeginWrite() ? Prepare("DELETE FROM sessions WHERE id IN (SELECT id FROM sessions "
                                               "WHERE ends_millis < ?1 LIMIT ?2);")
                                     : nullptr);
    if (!statement) {
        return false;
    }
    sqlite3_bind_int64(statement.get(), 1, endedBeforeMillis);
    sqlite3_bind_int(statement.get(), 2, kPrunedPerSession);
    return Done(statement.get());
}
