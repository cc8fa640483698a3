#include "server/docs/postgres/PostgresBackend.h"

#include <libpq-fe.h>

#include <array>
#include <cstring>
#include <functional>

#include "server/EntropySeed.h"
#include "server/docs/postgres/PostgresChangeFeed.h"

namespace {

// A result that frees itself.
struct Result {
    explicit Result(PGresult* result) : value(result) {}
    ~Result() { PQclear(value); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ExecStatusType Status() const { return PQresultStatus(value); }
    PGresult* value;
};

const char* const kStatements[][2] = {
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
    std::string value = "{";
    for (const auto& item : list) {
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
    const std::array<int, 3> lengths{0, 0, body ? static_cast<int>(body->size()) : 0};
    const std::array<int, 3> formats{0, 0, 1};
    return PQexecPrepared(conn, name, body ? 3 : 2, values.data(), lengths.data(), formats.data(), 1);
}

}  // namespace

std::unique_ptr<PostgresBackend> PostgresBackend::Open(const std::string& url, bool* created,
                                                       std::string* error) {
    std::unique_ptr<PostgresBackend> backend(new PostgresBackend());
    backend->m_url = url;
    backend->m_conn = PQconnectdb(url.c_str());
    if (backend->m_conn == nullptr) {
        *error = "cannot reach the PostgreSQL database: out of memory";
        return nullptr;
    }
    if (PQstatus(backend->m_conn) != CONNECTION_OK) {
        // libpq's message names host and port but never the password.
        *error = std::string("cannot reach the PostgreSQL database: ") + PQerrorMessage(backend->m_conn);
        while (!error->empty() && error->back() == '\n') {
            error->pop_back();
        }
        return nullptr;
    }
    // Server notices ("relation already exists, skipping") are not for the operator's console.
    PQsetNoticeProcessor(
        backend->m_conn, [](void*, const char*) {}, nullptr);
    backend->m_where = std::string("PostgreSQL database ") + PQdb(backend->m_conn) + " at " +
                       PQhost(backend->m_conn) + ":" + PQport(backend->m_conn);
    DocStatus status;
    {
        Result exists(PQexec(backend->m_conn, "SELECT to_regclass('documents') IS NULL, current_schema()"));
        if (exists.Status() != PGRES_TUPLES_OK) {
            status = backend->Failure("cannot look for the documents table");
        } else {
            *created = std::strcmp(PQgetvalue(exists.value, 0, 0), "t") == 0;
            // Channels are the database's, not the schema's: each schema's documents have their own.
            backend->m_channel = std::string("sparkduel documents ") + PQgetvalue(exists.value, 0, 1);
        }
    }
    backend->m_origin = std::to_string(EntropySeed());
    if (status.ok()) {
        status = backend->Command(
            "CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id TEXT NOT NULL, "
            "body BYTEA NOT NULL, PRIMARY KEY (collection, id))",
            nullptr);
    }
    if (status.ok()) {
        status = backend->Prepare();
    }
    if (!status.ok()) {
        *error = status.error;
        return nullptr;
    }
    return backend;
}

PostgresBackend::~PostgresBackend() {
    PQfinish(m_conn);
}

DocStatus PostgresBackend::Failure(const std::string& what) const {
    std::string message = PQerrorMessage(m_conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return {m_where + ": " + what + ": " + message};
}

DocStatus PostgresBackend::Command(const char* sql, const char* expectedStatus) {
    Result result(PQexec(m_conn, sql));
    if (result.Status() != PGRES_COMMAND_OK) {
        return Failure(sql);
    }
    // A COMMIT of a transaction that had failed answers "ROLLBACK".
    if (expectedStatus != nullptr && std::strcmp(PQcmdStatus(result.value), expectedStatus) != 0) {
        return {m_where + ": " + sql + " ended as " + PQcmdStatus(result.value)};
    }
    return {};
}

DocStatus PostgresBackend::Prepare() {
    DocStatus status = Command("SET synchronous_commit TO on", nullptr);
    for (const auto& [name, sql] : kStatements) {
        if (!status.ok()) {
            break;
        }
        Result result(PQprepare(m_conn, name, sql, 0, nullptr));
        if (result.Status() != PGRES_COMMAND_OK) {
            status = Failure(std::string("cannot prepare ") + name);
        }
    }
    return status;
}

DocStatus PostgresBackend::EnsureConnected() {
    if (PQstatus(m_conn) == CONNECTION_OK) {
        return {};
    }
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        return Failure("cannot reconnect");
    }
    return Prepare();
}

DocStatus PostgresBackend::WithReconnect(const std::function<DocStatus()>& step) {
    DocStatus status = EnsureConnected();
    if (status.ok()) {
        status = step();
    }
    if (!status.ok() && PQstatus(m_conn) == CONNECTION_BAD) {
        status = EnsureConnected();
        if (status.ok()) {
            status = step();
        }
    }
    return status;
}

DocStatus PostgresBackend::Begin() {
    DocStatus status = WithReconnect([this] { return Command("BEGIN", nullptr); });
    m_inTransaction = status.ok();
    return status;
}

DocStatus PostgresBackend::Commit() {
    m_inTransaction = false;
    return Command("COMMIT", "COMMIT");
}

void PostgresBackend::Rollback() {
    m_inTransaction = false;
    if (PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) != PQTRANS_IDLE) {
        Result result(PQexec(m_conn, "ROLLBACK"));
    }
}

DocStatus PostgresBackend::Load(const DocPath& path, bool lock, std::optional<std::string>* body) {
    auto load = [this, &path, lock, body] {
        body->reset();
        Result result(RunPrepared(m_conn, lock ? "load_lock" : "load", path, nullptr));
        if (result.Status() != PGRES_TUPLES_OK) {
            return Failure("cannot read " + path.ToString());
        }
        if (PQntuples(result.value) == 1) {
            body->emplace(PQgetvalue(result.value, 0, 0),
                          static_cast<size_t>(PQgetlength(result.value, 0, 0)));
        }
        return DocStatus{};
    };
    // Inside a transaction a broken connection has lost the transaction: that is the batch's failure.
    return m_inTransaction ? load() : WithReconnect(load);
}

DocStatus PostgresBackend::LoadLocked(const std::vector<DocPath>& paths,
                                      std::vector<std::optional<std::string>>* bodies) {
    bodies->assign(paths.size(), std::nullopt);
    if (paths.empty()) {
        return {};
    }
    const std::string collections = TextArray(paths, [](const DocPath& path) { return path.collection; });
    const std::string ids = TextArray(paths, [](const DocPath& path) { return path.document; });
    const std::array<const char*, 2> values{collections.c_str(), ids.c_str()};
    Result result(PQexecPrepared(m_conn, "load_many", 2, values.data(), nullptr, nullptr, 1));
    if (result.Status() != PGRES_TUPLES_OK) {
        return Failure("cannot read " + std::to_string(paths.size()) + " documents");
    }
    // Rows come in the order of `paths`, missing documents left out.
    size_t next = 0;
    for (int row = 0; row < PQntuples(result.value); ++row) {
        const std::string collection(PQgetvalue(result.value, row, 0), PQgetlength(result.value, row, 0));
        const std::string id(PQgetvalue(result.value, row, 1), PQgetlength(result.value, row, 1));
        while (next < paths.size() && (paths[next].collection != collection || paths[next].document != id)) {
            ++next;
        }
        if (next == paths.size()) {
            return {m_where + ": the documents came back out of order"};
        }
        (*bodies)[next++].emplace(PQgetvalue(result.value, row, 2), PQgetlength(result.value, row, 2));
    }
    return {};
}

DocStatus PostgresBackend::Insert(const DocPath& path, const std::string& body, bool* added) {
    Result result(RunPrepared(m_conn, "insert", path, &body));
    if (result.Status() != PGRES_COMMAND_OK) {
        return Failure("cannot write " + path.ToString());
    }
    *added = std::strcmp(PQcmdTuples(result.value), "1") == 0;
    return {};
}

DocStatus PostgresBackend::Upsert(const DocPath& path, const std::string& body) {
    Result result(RunPrepared(m_conn, "upsert", path, &body));
    if (result.Status() != PGRES_COMMAND_OK) {
        return Failure("cannot write " + path.ToString());
    }
    return {};
}

DocStatus PostgresBackend::Announce(const std::vector<DocPath>& changed) {
    if (changed.empty()) {
        return {};
    }
    const std::string payloads = TextArray(
        changed, [this](const DocPath& path) { return PostgresChangeFeed::Payload(m_origin, path); });
    const std::array<const char*, 2> values{m_channel.c_str(), payloads.c_str()};
    Result result(PQexecPrepared(m_conn, "announce", 2, values.data(), nullptr, nullptr, 0));
    if (result.Status() != PGRES_TUPLES_OK) {
        return Failure("cannot announce " + std::to_string(changed.size()) + " changed documents");
    }
    return {};
}

std::unique_ptr<DocChangeFeed> PostgresBackend::OpenChangeFeed() {
    return std::make_unique<PostgresChangeFeed>(m_url, m_channel, m_origin, m_where);
}
