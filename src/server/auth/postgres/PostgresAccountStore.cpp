/*
 * Keeps accounts, credentials, games players and sessions in PostgreSQL through prepared
 * statements on one connection. The first write opens a transaction, and later reads and writes
 * join it until Commit ends it, so the changes of a turn are kept or lost together; a write that
 * returned success is not durable before Commit has succeeded. Run carries out the statements and
 * returns an empty result on failure, which the methods turn into false or nullopt. A find
 * therefore gives nullopt both for a missing row and for a failed query, and only the log tells
 * the two apart.
 */
#include "server/auth/postgres/PostgresAccountStore.h"

#include <libpq-fe.h>

#include <cstring>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/LogText.h"

namespace {

// Columns as the SQLite store has them, in PostgreSQL's types. Hosts starting together on a new
// database take turns at making the tables (CREATE ... IF NOT EXISTS races with itself).
constexpr const char* kSchema =
    "BEGIN;"
    "SELECT pg_advisory_xact_lock(hashtext('sparkduel accounts schema'));"
    "CREATE TABLE IF NOT EXISTS accounts ("
    "  id TEXT PRIMARY KEY, display_name TEXT NOT NULL, guest BOOLEAN NOT NULL);"
    "CREATE TABLE IF NOT EXISTS guest_credentials ("
    "  hash BYTEA PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id));"
    "CREATE TABLE IF NOT EXISTS games_players ("
    "  player_id TEXT PRIMARY KEY, secret_hash BYTEA NOT NULL, display_name TEXT NOT NULL,"
    "  account_id TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE IF NOT EXISTS sessions ("
    "  id TEXT PRIMARY KEY, account_id TEXT NOT NULL, began_millis BIGINT NOT NULL,"
    "  ends_millis BIGINT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS sessions_of_account ON sessions (account_id);"
    "CREATE INDEX IF NOT EXISTS sessions_by_end ON sessions (ends_millis);"
    "COMMIT;";

// The methods below pass their values in the order of $1, $2 and so on, and read the columns by
// position, so a change to either order here must be made there too.
const PostgresConnection::Statements kStatements = {
    {"find", "SELECT id, display_name, guest FROM accounts WHERE id = $1"},
    {"find_by_credential",
     "SELECT a.id, a.display_name, a.guest FROM guest_credentials c JOIN accounts a ON a.id = c.account_id "
     "WHERE c.hash = $1"},
    // A taken id is left alone, not an error: an error would undo the whole turn's transaction.
    {"create",
     "INSERT INTO accounts (id, display_name, guest) VALUES ($1, $2, $3) ON CONFLICT (id) DO NOTHING"},
    {"add_credential", "INSERT INTO guest_credentials (hash, account_id) VALUES ($1, $2)"},
    {"set_name", "UPDATE accounts SET display_name = $2 WHERE id = $1"},
    {"set_guest", "UPDATE accounts SET guest = $2 WHERE id = $1"},
    {"find_player",
     "SELECT player_id, secret_hash, display_name, account_id FROM games_players WHERE player_id = $1"},
    // A link another host made since the player was read stays: the row lock of the conflict waits
    // for that host's commit, and the link it committed is what comes back.
    {"put_player",
     "INSERT INTO games_players (player_id, secret_hash, display_name, account_id) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (player_id) DO UPDATE SET secret_hash = excluded.secret_hash, "
     "display_name = excluded.display_name, account_id = CASE WHEN games_players.account_id = '' "
     "THEN excluded.account_id ELSE games_players.account_id END RETURNING account_id"},
    {"add_session",
     "INSERT INTO sessions (id, account_id, began_millis, ends_millis) VALUES ($1, $2, $3, $4)"},
    {"find_session", "SELECT id, account_id, began_millis, ends_millis FROM sessions WHERE id = $1"},
    {"end_session", "DELETE FROM sessions WHERE id = $1"},
    {"end_sessions_of",
     "WITH gone AS (DELETE FROM sessions WHERE account_id = $1 RETURNING ends_millis) "
     "SELECT count(*) FILTER (WHERE ends_millis > $2) FROM gone"},
    // Sessions another host is pruning are skipped, not waited for.
    {"prune",
     "DELETE FROM sessions WHERE id IN (SELECT id FROM sessions WHERE ends_millis < $1 LIMIT $2 "
     "FOR UPDATE SKIP LOCKED)"},
};

// Fresh ids tried before a new account is given up: a taken one is all but impossible.
constexpr int kIdAttempts = 4;

// Reads row 0 without checking that it exists, so callers first make sure the result has a row.
// The text is copied, since the result frees its memory when it goes.
std::string Text(const PostgresConnection::Result& result, int column) {
    return std::string(PQgetvalue(result.get(), 0, column),
                       static_cast<size_t>(PQgetlength(result.get(), 0, column)));
}

// PostgreSQL sends a boolean as "t" or "f" in text format only, so the statements read here must
// not be run with `binaryResult`.
AccountStore::Account AccountOf(const PostgresConnection::Result& result) {
    return {Text(result, 0), Text(result, 1), Text(result, 2) == "t"};
}

}  // namespace

// Opens in a fixed order: the tables must exist before the statements are prepared, because
// PostgreSQL checks a statement against its tables at that point. `error` is written without a
// null check, so it must point to a string.
std::unique_ptr<PostgresAccountStore> PostgresAccountStore::Open(const std::string& url, std::string* error) {
    auto connection = PostgresConnection::Connect(url, error);
    if (!connection) {
        return nullptr;
    }
    // PQexec runs the whole script and returns the result of the last command, or of the one that
    // failed, so this one status covers them all. On failure the connection is dropped, and its
    // open transaction and lock go with it.
    PostgresConnection::Result made(PQexec(connection->get(), kSchema));
    if (PQresultStatus(made.get()) != PGRES_COMMAND_OK) {
        *error = connection->Failure("cannot make the account tables");
        return nullptr;
    }
    if (std::string failed = connection->Prepare(kStatements); !failed.empty()) {
        *error = failed;
        return nullptr;
    }
    return std::unique_ptr<PostgresAccountStore>(new PostgresAccountStore(std::move(connection)));
}

// Writes still waiting in an open transaction are committed at shutdown. No caller can receive the
// result here, so a failure shows only in the log.
PostgresAccountStore::~PostgresAccountStore() {
    Commit();
}

PostgresConnection::Result PostgresAccountStore::Run(const char* name, std::initializer_list<Value> values,
                                                     bool binaryResult) {
    std::vector<const char*> data;
    std::vector<int> lengths;
    std::vector<int> formats;
    // libpq takes the values as parallel arrays of pointers, lengths and formats. The pointers are
    // only borrowed: the temporaries in a caller's braced list live until that call is over, which
    // is long enough.
    for (const Value& value : values) {
        data.push_back(value.data);
        lengths.push_back(value.length);
        formats.push_back(value.binary ? 1 : 0);
    }
    PostgresConnection::Result result;
    auto run = [&]() -> std::string {
        // The result is declared outside the lambda so that it outlives it; if the lambda runs
        // again, reset frees the result of the run before.
        result.reset(PQexecPrepared(m_pConnection->get(), name, static_cast<int>(data.size()), data.data(),
                                    lengths.data(), formats.data(), binaryResult ? 1 : 0));
        const ExecStatusType status = PQresultStatus(result.get());
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? "" : m_pConnection->Failure(name);
    };
    // Inside a transaction a broken connection has lost the transaction: that is the turn's failure.
    const std::string error = m_bInTransaction ? run() : m_pConnection->WithReconnect(run);
    if (!error.empty()) {
        Log::Error("Auth: account store: " + error);
        // libpq returns a result object for a failed statement too. Without this reset, callers
        // that test only whether there is a result would take the failure for success.
        result.reset();
    }
    return result;
}

PostgresConnection::Result PostgresAccountStore::Write(const char* name,
                                                       std::initializer_list<Value> values) {
    return BeginWrite() ? Run(name, values) : PostgresConnection::Result();
}

// Starts the transaction at the first write and does nothing at later ones, so a turn that only
// reads opens none.
bool PostgresAccountStore::BeginWrite() {
    if (m_bInTransaction) {
        return true;
    }
    // BEGIN may be tried again on a new connection, since no write of this transaction can have
    // been lost yet.
    const std::string error =
        m_pConnection->WithReconnect([this] { return m_pConnection->Command("BEGIN"); });
    if (!error.empty()) {
        Log::Error("Auth: account store: " + error);
        return false;
    }
    m_bInTransaction = true;
    return true;
}

bool PostgresAccountStore::Commit() {
    if (!m_bInTransaction) {
        return true;
    }
    // Cleared before the outcome is known, so that after a failed commit the next write begins a
    // new transaction instead of joining one that is gone.
    m_bInTransaction = false;
    // PostgreSQL answers COMMIT of a failed transaction with the tag ROLLBACK and no error, so the
    // absence of an error would not prove that the writes were kept.
    const std::string error = m_pConnection->Command("COMMIT", "COMMIT");
    if (error.empty()) {
        return true;
    }
    Log::Error("Auth: account store: " + error);
    m_pConnection->Rollback();
    return false;
}

std::optional<AccountStore::Account> PostgresAccountStore::Find(const std::string& accountId) {
    auto result = Run("find", {accountId});
    if (!result || PQntuples(result.get()) != 1) {
        return std::nullopt;
    }
    return AccountOf(result);
}

std::optional<AccountStore::Account> PostgresAccountStore::FindByGuestCredential(const Hash& credentialHash) {
    auto result = Run("find_by_credential", {credentialHash});
    if (!result || PQntuples(result.get()) != 1) {
        return std::nullopt;
    }
    return AccountOf(result);
}

// Inserts the account under a fresh id and, for a guest, the credential's hash. The account goes
// first because guest_credentials refers to it by foreign key.
std::optional<AccountStore::Account> PostgresAccountStore::Create(const std::string& displayName, bool guest,
                                                                  const Hash* guestCredential) {
    Account account{"", displayName, guest};
    for (int attempt = 0; attempt < kIdAttempts && account.id.empty(); ++attempt) {
        const std::string id = NewAccountId();
        auto result = Write("create", {id, displayName, std::string(guest ? "true" : "false")});
        if (!result) {
            return std::nullopt;
        }
        // PQcmdTuples gives the number of inserted rows as text: "1" means the id was free, "0"
        // that ON CONFLICT skipped it, and the loop then tries another.
        if (std::strcmp(PQcmdTuples(result.get()), "1") == 0) {
            account.id = id;
        }
    }
    if (account.id.empty()) {
        Log::Error("Auth: account store: " + Describe() + ": " + std::to_string(kIdAttempts) +
                   " fresh account ids in a row were taken");
        return std::nullopt;
    }
    // Both inserts share the transaction. If this one fails, PostgreSQL will not commit the first
    // either, so no guest account is left without its credential.
    if (guestCredential && !Write("add_credential", {*guestCredential, account.id})) {
        return std::nullopt;
    }
    return account;
}

// True means that the statement ran; an unknown account id changes no row and still counts as
// success.
bool PostgresAccountStore::SetDisplayName(const std::string& accountId, const std::string& displayName) {
    return static_cast<bool>(Write("set_name", {accountId, displayName}));
}

bool PostgresAccountStore::SetGuest(const std::string& accountId, bool guest) {
    return static_cast<bool>(Write("set_guest", {accountId, std::string(guest ? "true" : "false")}));
}

std::optional<AccountStore::GamesPlayer> PostgresAccountStore::FindGamesPlayer(const std::string& playerId) {
    // Asked for in binary so that the BYTEA hash arrives as raw bytes; in text format it would be
    // an escaped string of another length. TEXT columns have the same bytes in both formats.
    auto result = Run("find_player", {playerId}, true);
    if (!result || PQntuples(result.get()) != 1) {
        return std::nullopt;
    }
    GamesPlayer player;
    player.playerId = Text(result, 0);
    // Copied only when the stored length is exactly that of the array, so memcpy stays inside both
    // buffers.
    if (PQgetlength(result.get(), 0, 1) == static_cast<int>(player.secretHash.size())) {
        std::memcpy(player.secretHash.data(), PQgetvalue(result.get(), 0, 1), player.secretHash.size());
    }
    player.displayName = Text(result, 2);
    player.accountId = Text(result, 3);
    return player;
}

bool PostgresAccountStore::PutGamesPlayer(const GamesPlayer& player) {
    auto result =
        Write("put_player", {player.playerId, player.secretHash, player.displayName, player.accountId});
    if (!result) {
        return false;
    }
    // The statement returns the link now in the table. If the player was read unlinked, another
    // host commits account B, and this host writes A, the row keeps B: B differs from A, so the
    // write is refused. A player written without an account asks for no link, so there is nothing
    // to compare.
    if (!player.accountId.empty() && Text(result, 0) != player.accountId) {
        Log::Error("Auth: account store: games player " + LogText::Client(player.playerId) +
                   " was linked to another account by another host at the same time; that link stays");
        return false;
    }
    return true;
}

// The times go as decimal text, which PostgreSQL converts to BIGINT; this avoids having to put
// binary integers into network byte order.
bool PostgresAccountStore::AddSession(const Session& session) {
    return static_cast<bool>(
        Write("add_session", {session.id, session.accountId, std::to_string(session.beganMillis),
                              std::to_string(session.endsMillis)}));
}

std::optional<AccountStore::Session> PostgresAccountStore::FindSession(const std::string& sessionId) {
    auto result = Run("find_session", {sessionId});
    if (!result || PQntuples(result.get()) != 1) {
        return std::nullopt;
    }
    // std::stoll throws on text that is not a number, which cannot come from these columns: both
    // are BIGINT NOT NULL.
    return Session{Text(result, 0), Text(result, 1), std::stoll(Text(result, 2)),
                   std::stoll(Text(result, 3))};
}

// Ending a session that is already gone deletes no row and still succeeds, so callers may repeat
// it.
bool PostgresAccountStore::EndSession(const std::string& sessionId) {
    return static_cast<bool>(Write("end_session", {sessionId}));
}

// Deletes every session of the account but counts only those that were still running: with three
// rows of which one had ended by `nowMillis`, the result is 2.
std::optional<int> PostgresAccountStore::EndSessionsOf(const std::string& accountId, int64_t nowMillis) {
    auto result = Write("end_sessions_of", {accountId, std::to_string(nowMillis)});
    if (!result) {
        return std::nullopt;
    }
    // An aggregate without GROUP BY returns one row even when nothing was deleted, so the row
    // needs no check and the count is then 0.
    return std::stoi(Text(result, 0));
}

// Removes at most kPrunedPerSession rows per call, which keeps one sign-in from paying for a large
// backlog; what is left waits for later calls.
bool PostgresAccountStore::PruneSessions(int64_t endedBeforeMillis) {
    return static_cast<bool>(
        Write("prune", {std::to_string(endedBeforeMillis), std::to_string(kPrunedPerSession)}));
}
