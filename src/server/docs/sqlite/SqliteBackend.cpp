/*
 * Keeps documents in a single SQLite table and runs its reads and writes through three statements
 * prepared once in Open. Step binds and runs a statement, and its caller reads any result and then
 * resets the statement for reuse. Begin takes the file's write lock at once, which is why the
 * loads need no locking of their own. The connection and its statements are shared by all calls
 * without a mutex, so calls must not overlap.
 */
#include "server/docs/sqlite/SqliteBackend.h"

#include <sqlite3.h>

#include <system_error>

namespace {

// Waits this long for another process (the operator tool) to finish its write.
constexpr int kBusyTimeoutMs = 5000;

}  // namespace

std::unique_ptr<SqliteBackend> SqliteBackend::Open(const std::filesystem::path& dataDir, bool* created,
                                                   std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        *error = "cannot make the data folder " + dataDir.string() + ": " + ec.message();
        return nullptr;
    }
    // Owned from here on, so each early return below also finalizes the statements and closes the
    // database.
    std::unique_ptr<SqliteBackend> backend(new SqliteBackend(dataDir / kFileName));
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    DocStatus status;
    if (sqlite3_open_v2(backend->m_file.c_str(), &backend->m_db, flags, nullptr) != SQLITE_OK) {
        status = backend->Failure("cannot open");
    }
    if (status.ok()) {
        sqlite3_busy_timeout(backend->m_db, kBusyTimeoutMs);
        sqlite3_stmt* mode = nullptr;
        status = backend->Prepare("PRAGMA journal_mode=WAL", &mode);
        if (status.ok() &&
            (sqlite3_step(mode) != SQLITE_ROW ||
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))) != "wal")) {
            status = backend->Failure("cannot use a write-ahead log");
        }
        sqlite3_finalize(mode);
    }
    // Looks for the table before CREATE TABLE runs, as afterwards a new store could not be told
    // from an old one.
    sqlite3_stmt* exists = nullptr;
    if (status.ok()) {
        status = backend->Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'documents'",
                                  &exists);
    }
    if (status.ok()) {
        *created = sqlite3_step(exists) != SQLITE_ROW;
    }
    // Ends the read before the statements below run. Finalizing null does nothing, so this also
    // holds when preparing was skipped.
    sqlite3_finalize(exists);
    for (const char* sql :
         {"PRAGMA synchronous=FULL",
          "CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id TEXT NOT NULL, "
          "body BLOB NOT NULL, PRIMARY KEY (collection, id))"}) {
        if (status.ok()) {
            status = backend->Exec(sql);
        }
    }
    // These come after the table's creation because SQLite resolves table names while preparing.
    if (status.ok()) {
        status = backend->Prepare("SELECT body FROM documents WHERE collection = ?1 AND id = ?2",
                                  &backend->m_load);
    }
    if (status.ok()) {
        status = backend->Prepare(
            "INSERT INTO documents (collection, id, body) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING",
            &backend->m_insert);
    }
    if (status.ok()) {
        status = backend->Prepare(
            "INSERT INTO documents (collection, id, body) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (collection, id) DO UPDATE SET body = excluded.body",
            &backend->m_upsert);
    }
    if (!status.ok()) {
        *error = status.error;
        return nullptr;
    }
    return backend;
}

SqliteBackend::~SqliteBackend() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones. Members left null by a failed Open are harmless to both calls.
    for (sqlite3_stmt* statement : {m_load, m_insert, m_upsert}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(m_db);
}

// Reads the connection's latest error, so it must be called before another SQLite call replaces
// it. The handle is null when SQLite could not allocate it.
DocStatus SqliteBackend::Failure(const std::string& what) const {
    return {"SQLite " + m_file.string() + ": " + what + ": " +
            (m_db ? sqlite3_errmsg(m_db) : "out of memory")};
}

DocStatus SqliteBackend::Prepare(const char* sql, sqlite3_stmt** statement) {
    if (sqlite3_prepare_v2(m_db, sql, -1, statement, nullptr) != SQLITE_OK) {
        return Failure("cannot prepare a statement");
    }
    return {};
}

DocStatus SqliteBackend::Exec(const char* sql) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Failure(sql);
    }
    return {};
}

DocStatus SqliteBackend::Begin() {
    // Takes the write lock now, so no other writer can slip in between our reads and writes.
    return Exec("BEGIN IMMEDIATE");
}

// A COMMIT that fails can leave the transaction open, so the caller still has to call Rollback.
DocStatus SqliteBackend::Commit() {
    return Exec("COMMIT");
}

void SqliteBackend::Rollback() {
    // Autocommit is off only inside a transaction. SQLite ends the transaction itself on some
    // errors, and a ROLLBACK after that would fail.
    if (!sqlite3_get_autocommit(m_db)) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

DocStatus SqliteBackend::Step(sqlite3_stmt* statement, const DocPath& path, const std::string* body,
                              bool* row) {
    // Values can be bound only to a statement that has been reset.
    sqlite3_reset(statement);
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so path and body must stay
    // alive until the step is done. Later calls bind new values before they step.
    sqlite3_bind_text(statement, 1, path.collection.data(), static_cast<int>(path.collection.size()),
                      SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, path.document.data(), static_cast<int>(path.document.size()),
                      SQLITE_STATIC);
    if (body != nullptr) {
        sqlite3_bind_blob(statement, 3, body->data(), static_cast<int>(body->size()), SQLITE_STATIC);
    }
    const int result = sqlite3_step(statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        // The message is taken before the reset. On success the statement stays unreset, because
        // Load still has to read its columns.
        DocStatus failure = Failure(path.ToString());
        sqlite3_reset(statement);
        return failure;
    }
    *row = result == SQLITE_ROW;
    return {};
}

DocStatus SqliteBackend::Load(const DocPath& path, bool /*lock*/, std::optional<std::string>* body) {
    bool row = false;
    DocStatus status = Step(m_load, path, nullptr, &row);
    body->reset();
    if (status.ok() && row) {
        // SQLite returns a null pointer for a zero-length blob, so a stored empty document becomes
        // an empty string and not none. The bytes are copied out before the reset, which ends
        // their lifetime.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_load, 0));
        body->emplace(bytes != nullptr ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(m_load, 0)));
    }
    sqlite3_reset(m_load);
    return status;
}

DocStatus SqliteBackend::LoadLocked(const std::vector<DocPath>& paths,
                                    std::vector<std::optional<std::string>>* bodies) {
    // The transaction already holds the write lock of the whole file; a local read is cheap.
    bodies->assign(paths.size(), std::nullopt);
    // Stops at the first failure; slots not reached stay none.
    for (size_t i = 0; i < paths.size(); ++i) {
        DocStatus status = Load(paths[i], true, &(*bodies)[i]);
        if (!status.ok()) {
            return status;
        }
    }
    return {};
}

// A path that already exists changes no row, so sqlite3_changes gives 0 and added is false while
// the status is still ok.
DocStatus SqliteBackend::Insert(const DocPath& path, const std::string& body, bool* added) {
    bool row = false;
    DocStatus status = Step(m_insert, path, &body, &row);
    *added = status.ok() && sqlite3_changes(m_db) == 1;
    sqlite3_reset(m_insert);
    return status;
}

DocStatus SqliteBackend::Upsert(const DocPath& path, const std::string& body) {
    bool row = false;
    DocStatus status = Step(m_upsert, path, &body, &row);
    sqlite3_reset(m_upsert);
    return status;
}

std::string SqliteBackend::Describe() const {
    return "SQLite " + m_file.string();
}
