/*
 * Keeps documents as rows keyed by collection and id, with raw bytes as the body, and works
 * through prepared statements on one connection. Open settles the table, the statements, the
 * channel and this store's mark before the caller gets the object. Begin, Commit and Rollback keep
 * m_inTransaction, which decides whether Load may go through WithReconnect. Announce puts the mark
 * on its notifications, and the feed from OpenChangeFeed gets the same mark so that it can drop
 * them.
 */
#include "server/docs/postgres/PostgresBackend.h"

#include <libpq-fe.h>

#include <array>
#include <cstring>

#include "server/EntropySeed.h"
#include "server/docs/postgres/PostgresChangeFeed.h"

namespace {

// load_many numbers the wanted pairs by position, so rows come back, and are locked, in the order
// asked. A missing document has no row to lock, so another writer can still add it; insert then
// leaves that writer's row alone.
const PostgresConnection::Statements kStatements = {
    {"load", "SELECT body FROM documents WHERE collection = $1 AND id = $2"},
    {"load_lock", "SELECT body FROM documents WHERE collection = $1 AND id = $2 FOR UPDATE"},
    {"load_many",
     "SELECT d.collection, d.id, d.body FROM documents d "
     "JOIN unnest($1::text[], $2::text[]) WITH ORDINALITY AS k(collection, id, place) "
     "ON d.collection = k.collection AND d.id = k.id ORDER BY k.place FOR UPDATE OF d"},
    {"insert", "INSERT INTO documents (collection, id, body) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING"},
    {"upsert",
     "INSERT INTO documents (collection, id, body) VALUES ($1, $2, $3) "
     "ON CONFLICT (collection, id) DO UPDATE SET body = excluded.body"},
    {"announce", "SELECT count(pg_notify($1, p)) FROM unnest($2::text[]) AS p"},
};

// A text array value ({"a","b\"c"}), passed as one parameter.
template <class List, class Text>
std::string TextArray(const List& list, Text text) {
    // Quoting every item keeps commas, braces and spaces inside it as data, so only quotes and
    // backslashes need a backslash. An empty list gives {}.
    std::string value = "{";
    for (const auto& item : list) {
        // Before the first item the value is just the opening brace, so a size above 1 means a
        // comma is due.
        value += value.size() > 1 ? ",\"" : "\"";
        for (char c : text(item)) {
            if (c == '"' || c == '\\') {
                value += '\\';
            }
            value += c;
        }
        value += '"';
    }
    return value + "}";
}

// Runs a prepared statement with the path, and the body when given, as separate values.
PGresult* RunPrepared(PGconn* conn, const char* name, const DocPath& path, const std::string* body) {
    const std::array<const char*, 3> values{path.collection.c_str(), path.document.c_str(),
                                            body ? body->data() : nullptr};
    // Only the body goes as binary, so it needs its length and may hold zero bytes; libpq ignores
    // the lengths of text values. The last argument below asks for binary results, which give a
    // stored body back as raw bytes instead of escaped text.
    const std::array<int, 3> lengths{0, 0, body ? static_cast<int>(body->size()) : 0};
    const std::array<int, 3> formats{0, 0, 1};
    return PQexecPrepared(conn, name, body ? 3 : 2, values.data(), lengths.data(), formats.data(), 1);
}

}  // namespace

std::unique_ptr<PostgresBackend> PostgresBackend::Open(const std::string& url, bool* created,
                                                       std::string* error) {
    auto connection = PostgresConnection::Connect(url, error);
    if (!connection) {
        return nullptr;
    }
    std::unique_ptr<PostgresBackend> backend(new PostgresBackend(std::move(connection)));
    DocStatus status;
    {
        // Asked before the table is made, since afterwards it would be found every time.
        PostgresConnection::Result exists(PQexec(
            backend->m_pConnection->get(), "SELECT to_regclass('documents') IS NULL, current_schema()"));
        if (PQresultStatus(exists.get()) != PGRES_TUPLES_OK) {
            status = backend->Failure("cannot look for the documents table");
        } else {
            *created = std::strcmp(PQgetvalue(exists.get(), 0, 0), "t") == 0;
            // Channels are the database's, not the schema's: each schema's documents have their own.
            backend->m_channel = std::string("sparkduel documents ") + PQgetvalue(exists.get(), 0, 1);
        }
    }
    // Goes in front of every payload this store announces. Decimal digits hold no space, so the
    // first space in a payload ends the mark.
    backend->m_origin = std::to_string(EntropySeed());
    if (status.ok()) {
        status = {backend->m_pConnection->Command(
            "CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id TEXT NOT NULL, "
            "body BYTEA NOT NULL, PRIMARY KEY (collection, id))")};
    }
    // Comes after the table is made, because the server looks up table names when it prepares a
    // statement.
    if (status.ok()) {
        status = {backend->m_pConnection->Prepare(kStatements)};
    }
    if (!status.ok()) {
        *error = status.error;
        return nullptr;
    }
    return backend;
}

PostgresBackend::~PostgresBackend() = default;

// A connection found broken here has no work to lose, so BEGIN may go through WithReconnect. The
// flag goes up only when BEGIN succeeded.
DocStatus PostgresBackend::Begin() {
    DocStatus status{m_pConnection->WithReconnect([this] { return m_pConnection->Command("BEGIN"); })};
    m_inTransaction = status.ok();
    return status;
}

// Sent without WithReconnect, as a new connection would not hold the transaction to be committed.
// The flag is down afterwards whether or not COMMIT succeeded.
DocStatus PostgresBackend::Commit() {
    m_inTransaction = false;
    return {m_pConnection->Command("COMMIT", "COMMIT")};
}

void PostgresBackend::Rollback() {
    m_inTransaction = false;
    m_pConnection->Rollback();
}

DocStatus PostgresBackend::Load(const DocPath& path, bool lock, std::optional<std::string>* body) {
    auto load = [this, &path, lock, body] {
        // Cleared inside the lambda so that a repeated run starts empty. When no row comes back it
        // stays empty and the load still succeeds: a missing document is not an error.
        body->reset();
        PostgresConnection::Result result(
            RunPrepared(m_pConnection->get(), lock ? "load_lock" : "load", path, nullptr));
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
            return m_pConnection->Failure("cannot read " + path.ToString());
        }
        if (PQntuples(result.get()) == 1) {
            body->emplace(PQgetvalue(result.get(), 0, 0),
                          static_cast<size_t>(PQgetlength(result.get(), 0, 0)));
        }
        return std::string();
    };
    // Inside a transaction a broken connection has lost the transaction: that is the batch's failure.
    return {m_inTransaction ? load() : m_pConnection->WithReconnect(load)};
}

DocStatus PostgresBackend::LoadLocked(const std::vector<DocPath>& paths,
                                      std::vector<std::optional<std::string>>* bodies) {
    bodies->assign(paths.size(), std::nullopt);
    if (paths.empty()) {
        return {};
    }
    // The two arrays run in parallel: unnest pairs the first collection with the first id, and so
    // on.
    const std::string collections = TextArray(paths, [](const DocPath& path) { return path.collection; });
    const std::string ids = TextArray(paths, [](const DocPath& path) { return path.document; });
    const std::array<const char*, 2> values{collections.c_str(), ids.c_str()};
    PostgresConnection::Result result(
        PQexecPrepared(m_pConnection->get(), "load_many", 2, values.data(), nullptr, nullptr, 1));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        return Failure("cannot read " + std::to_string(paths.size()) + " documents");
    }
    // Rows come in the order of `paths`, missing documents left out.
    size_t next = 0;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        const std::string collection(PQgetvalue(result.get(), row, 0), PQgetlength(result.get(), row, 0));
        const std::string id(PQgetvalue(result.get(), row, 1), PQgetlength(result.get(), row, 1));
        // Skips the paths that had no row, leaving their bodies empty. With three paths and rows
        // for the first and third, the first row fills bodies[0] and moves next to 1; the second
        // row steps past 1 and fills bodies[2].
        while (next < paths.size() && (paths[next].collection != collection || paths[next].document != id)) {
            ++next;
        }
        // The row matches none of the paths still ahead, so its body has no place to go and the
        // whole load fails.
        if (next == paths.size()) {
            return {m_pConnection->where() + ": the documents came back out of order"};
        }
        (*bodies)[next++].emplace(PQgetvalue(result.get(), row, 2), PQgetlength(result.get(), row, 2));
    }
    return {};
}

// An existing row makes the statement succeed with 0 rows affected, so `added` is false while the
// status is fine. On failure `added` is left untouched.
DocStatus PostgresBackend::Insert(const DocPath& path, const std::string& body, bool* added) {
    PostgresConnection::Result result(RunPrepared(m_pConnection->get(), "insert", path, &body));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        return Failure("cannot write " + path.ToString());
    }
    *added = std::strcmp(PQcmdTuples(result.get()), "1") == 0;
    return {};
}

DocStatus PostgresBackend::Upsert(const DocPath& path, const std::string& body) {
    PostgresConnection::Result result(RunPrepared(m_pConnection->get(), "upsert", path, &body));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        return Failure("cannot write " + path.ToString());
    }
    return {};
}

// PostgreSQL holds notifications back until the transaction commits and drops them on rollback, so
// listeners never hear of a write that was undone.
DocStatus PostgresBackend::Announce(const std::vector<DocPath>& changed) {
    if (changed.empty()) {
        return {};
    }
    const std::string payloads = TextArray(
        changed, [this](const DocPath& path) { return PostgresChangeFeed::Payload(m_origin, path); });
    const std::array<const char*, 2> values{m_channel.c_str(), payloads.c_str()};
    PostgresConnection::Result result(
        PQexecPrepared(m_pConnection->get(), "announce", 2, values.data(), nullptr, nullptr, 0));
    // The statement is a SELECT, so success is a returned row, not a plain command result; the
    // count in it is not needed.
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        return Failure("cannot announce " + std::to_string(changed.size()) + " changed documents");
    }
    return {};
}

// Reads only strings that Open has settled and opens a separate connection, so it does not touch
// the one a transaction may be using.
std::unique_ptr<DocChangeFeed> PostgresBackend::OpenChangeFeed() {
    return std::make_unique<PostgresChangeFeed>(m_pConnection->url(), m_channel, m_origin,
                                                m_pConnection->where());
}
