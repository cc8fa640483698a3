/*
 * Gives each store test an empty place of its own on SQLite or PostgreSQL and removes it
 * afterwards. SetUp picks a random folder or schema and records it in m_location, from which
 * OpenStore opens the store. The ...Now helpers turn the store's callbacks into plain return
 * values by polling until the answer is there. PutStoredBytes and DropConnections go around the
 * store and talk to the database directly, so they depend on its table layout and on the
 * connection settings made in SetUp.
 */
#include "DocStoreFixture.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

namespace {

constexpr auto kAnswerWait = std::chrono::seconds(30);

// Gives "t" and 16 lower-case hex digits, 17 characters in all. The leading letter and the plain
// alphabet let the name stand unescaped in a URL and unquoted in a search path.
std::string RandomName() {
    std::random_device device;
    std::uniform_int_distribution<uint32_t> digits;
    char name[32];
    std::snprintf(name, sizeof name, "t%08x%08x", digits(device), digits(device));
    return name;
}

// Runs one statement on the test server; "" when it worked, else the server's message.
std::string RunOnServer(const std::string& url, const std::string& sql) {
    PGconn* conn = PQconnectdb(url.c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
    } else {
        // Dropping a schema with CASCADE raises notices about the objects in it, which libpq would
        // print to stderr by default.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        PGresult* result = PQexec(conn, sql.c_str());
        // This status means success without rows, so a SELECT would count as failed here; use it
        // for commands only.
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            error = PQerrorMessage(conn);
        }
        PQclear(result);
    }
    // A connection that failed to open must be finished too. The message was copied before, as its
    // memory belongs to the connection.
    PQfinish(conn);
    return error;
}

// Escaping needs an open connection because it depends on the connection's encoding. If it fails,
// the result is "" and the statement built from it is rejected by the server.
std::string QuotedName(const std::string& url, const std::string& name) {
    PGconn* conn = PQconnectdb(url.c_str());
    char* quoted = PQescapeIdentifier(conn, name.c_str(), name.size());
    std::string text = quoted != nullptr ? quoted : "";
    PQfreemem(quoted);
    PQfinish(conn);
    return text;
}

// The store's callback fills `answer` while Poll runs in this loop. After 30 seconds without an
// answer the test is marked failed and a default value is returned, so callers need no check for
// an empty one.
template <class T>
T Await(DocumentStore& store, std::optional<T>& answer) {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        store.Poll(std::chrono::milliseconds(50));
    }
    if (!answer) {
        ADD_FAILURE() << "the store did not answer";
        return T{};
    }
    return *answer;
}

}  // namespace

void DocStoreFixture::SetUp() {
    if (GetParam() == Backend::Sqlite) {
        // Only the name is chosen here; the folder itself is not created at this point.
        m_location.dataDir = std::filesystem::temp_directory_path() / ("sparkduel-docs-" + RandomName());
        return;
    }
    const char* url = std::getenv("SPARKDUEL_TEST_POSTGRES_URL");
    if (url == nullptr || *url == '\0') {
        GTEST_FAIL()
            << "SPARKDUEL_TEST_POSTGRES_URL is not set. The PostgreSQL store tests need a server: run "
               "scripts/test, or scripts/with-postgres ctest in the build folder.";
    }
    m_schema = RandomName();
    const std::string error = RunOnServer(url, "CREATE SCHEMA " + QuotedName(url, m_schema));
    ASSERT_EQ(error, "") << "cannot make a schema on " << url;
    const std::string base = url;
    // The schema becomes the search path, so unqualified table names land in it. %3D is an escaped
    // "=", needed inside a URL value. A URL ending in "/db" continues with "?options=", one that
    // already has a query with "&options=". The application name lets DropConnections find these
    // connections.
    m_location.dbUrl = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
                       m_schema + "&application_name=" + m_schema;
}

// Each back end fills only its own field, so the empty one tells which cleanup to skip.
void DocStoreFixture::TearDown() {
    if (!m_location.dataDir.empty()) {
        std::filesystem::remove_all(m_location.dataDir);
    }
    if (!m_schema.empty()) {
        const char* url = std::getenv("SPARKDUEL_TEST_POSTGRES_URL");
        EXPECT_EQ(RunOnServer(url, "DROP SCHEMA " + QuotedName(url, m_schema) + " CASCADE"), "");
    }
}

std::unique_ptr<DocumentStore> DocStoreFixture::OpenStore(const std::string& version) {
    std::string error;
    auto store = DocumentStoreFactory::Open(m_location, version, &error);
    // An ASSERT cannot be used in a function that returns a value, so after a failure the caller
    // still receives the null store.
    EXPECT_NE(store, nullptr) << error;
    return store;
}

DocSnapshot DocStoreFixture::ReadNow(DocumentStore& store, const DocPath& path) {
    std::optional<DocSnapshot> answer;
    store.Read(path, [&answer](const DocSnapshot& snapshot) { answer = snapshot; });
    return Await(store, answer);
}

DocStatus DocStoreFixture::WriteNow(DocumentStore& store, const DocPath& path, DocMap fields) {
    std::optional<DocStatus> answer;
    store.Write(path, std::move(fields), [&answer](const DocStatus& status) { answer = status; });
    return Await(store, answer);
}

DocStatus DocStoreFixture::ReplaceNow(DocumentStore& store, const DocPath& path, DocMap fields) {
    std::optional<DocStatus> answer;
    store.Replace(path, std::move(fields), [&answer](const DocStatus& status) { answer = status; });
    return Await(store, answer);
}

void DocStoreFixture::PutStoredBytes(const DocPath& path, const std::string& body) {
    if (GetParam() == Backend::Sqlite) {
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_open((m_location.dataDir / "documents.sqlite3").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE documents SET body = ?3 WHERE collection = ?1 AND id = ?2",
                                     -1, &statement, nullptr),
                  SQLITE_OK);
        // SQLITE_STATIC makes SQLite keep the pointers without copying; the caller's strings
        // outlive the step below.
        sqlite3_bind_text(statement, 1, path.collection.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, path.document.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_blob(statement, 3, body.data(), static_cast<int>(body.size()), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        // An UPDATE that matches no row also succeeds, so the count proves that the document
        // existed.
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return;
    }
    // This URL carries the search path, so `documents` is the table of this test's schema.
    PGconn* conn = PQconnectdb(m_location.dbUrl.c_str());
    const char* values[] = {path.collection.c_str(), path.document.c_str(), body.data()};
    const int lengths[] = {0, 0, static_cast<int>(body.size())};
    // The body goes in binary format with its length, so zero bytes survive; for the two text
    // values the length is ignored.
    const int formats[] = {0, 0, 1};
    PGresult* result = PQexecParams(conn, "UPDATE documents SET body = $3 WHERE collection = $1 AND id = $2",
                                    3, nullptr, values, lengths, formats, 0);
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(conn);
    EXPECT_STREQ(PQcmdTuples(result), "1");
    PQclear(result);
    PQfinish(conn);
}

void DocStoreFixture::DropConnections() {
    // The plain URL lacks the test's application name, which keeps this connection out of its own
    // search below.
    PGconn* conn = PQconnectdb(std::getenv("SPARKDUEL_TEST_POSTGRES_URL"));
    const char* values[] = {m_schema.c_str()};
    PGresult* result = PQexecParams(conn,
                                    "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                    "WHERE application_name = $1",
                                    1, nullptr, values, nullptr, nullptr, 0);
    EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(conn);
    EXPECT_NE(std::string(PQgetvalue(result, 0, 0)), "0") << "no connection of the test's store was found";
    PQclear(result);
    PQfinish(conn);
}

void DocStoreFixture::Settle(DocumentStore& store) {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (store.Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        store.Poll(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(store.Pending(), 0u) << "the store did not answer";
}
