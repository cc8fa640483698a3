/*
 * Gives one store test a place of its own and clears it away afterwards. Make() either names a
 * fresh temporary folder or creates a randomly named PostgreSQL schema, and the destructor removes
 * whichever was made. The store reaches the schema only through the connection URL, which sets its
 * search path and uses the schema's name as application name; DropConnections() finds the
 * connections to end by that name.
 */
#include "TestDatabase.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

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
        // Dropping a schema with CASCADE makes the server send notices about what goes with it;
        // libpq would print them to standard error among the test output.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        PGresult* result = PQexec(conn, sql.c_str());
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            error = PQerrorMessage(conn);
        }
        PQclear(result);
    }
    PQfinish(conn);
    return error;
}

// libpq needs an open connection to quote an identifier, as the quoting depends on its encoding.
// Without one the result is "", and the statement built from it fails on the server.
std::string QuotedName(const std::string& url, const std::string& name) {
    PGconn* conn = PQconnectdb(url.c_str());
    char* quoted = PQescapeIdentifier(conn, name.c_str(), name.size());
    std::string text = quoted != nullptr ? quoted : "";
    PQfreemem(quoted);
    PQfinish(conn);
    return text;
}

}  // namespace

TestDatabase::~TestDatabase() {
    if (!m_location.dataDir.empty()) {
        std::filesystem::remove_all(m_location.dataDir);
    }
    if (!m_schema.empty()) {
        const char* url = std::getenv("SPARKDUEL_TEST_POSTGRES_URL");
        EXPECT_EQ(RunOnServer(url, "DROP SCHEMA " + QuotedName(url, m_schema) + " CASCADE"), "");
    }
}

std::string TestDatabase::Make(Backend backend) {
    if (backend == Backend::Sqlite) {
        // Only the path is chosen here; the folder itself is left to the caller.
        m_location.dataDir = std::filesystem::temp_directory_path() / ("sparkduel-docs-" + RandomName());
        return "";
    }
    const char* url = std::getenv("SPARKDUEL_TEST_POSTGRES_URL");
    if (url == nullptr || *url == '\0') {
        return "SPARKDUEL_TEST_POSTGRES_URL is not set. The PostgreSQL store tests need a server: run "
               "scripts/test, or scripts/with-postgres ctest in the build folder.";
    }
    const std::string schema = RandomName();
    if (std::string error = RunOnServer(url, "CREATE SCHEMA " + QuotedName(url, schema)); !error.empty()) {
        return "cannot make a schema on " + std::string(url) + ": " + error;
    }
    // Set only once the schema exists, so that the destructor drops nothing that was never made.
    m_schema = schema;
    const std::string base = url;
    // A URL ending in "/test" gets "?options=...", one ending in "/test?user=x" gets
    // "&options=...". The %3D is the escaped "=" inside the options value.
    m_location.dbUrl = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
                       m_schema + "&application_name=" + m_schema;
    return "";
}

void TestDatabase::DropConnections() const {
    PGconn* conn = PQconnectdb(std::getenv("SPARKDUEL_TEST_POSTGRES_URL"));
    const char* values[] = {m_schema.c_str()};
    PGresult* result = PQexecParams(conn,
                                    "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                    "WHERE application_name = $1",
                                    1, nullptr, values, nullptr, nullptr, 0);
    EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(conn);
    // The count is of connections found, so a test that meant to break a connection fails here
    // when there was none.
    EXPECT_NE(std::string(PQgetvalue(result, 0, 0)), "0") << "no connection of the test's schema was found";
    PQclear(result);
    PQfinish(conn);
}
