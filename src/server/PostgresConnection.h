#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

// One libpq connection of a store, with what every store of the host needs around it: a name for
// log lines that never shows a password, statements prepared once and again after a reconnect,
// and commits that wait for the server's durable commit (synchronous_commit on). Errors are
// returned as text, "" meaning none.
class PostgresConnection {
public:
    struct ResultFree {
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultFree>;
    // Name and SQL of each prepared statement.
    using Statements = std::vector<std::pair<const char*, const char*>>;

    // Null with `error` set when the database cannot be reached.
    static std::unique_ptr<PostgresConnection> Connect(const std::string& url, std::string* error);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    pg_conn* get() const { return m_conn; }
    // "PostgreSQL database NAME at HOST:PORT".
    const std::string& where() const { return m_where; }
    // Holds the password: never logged.
    const std::string& url() const { return m_url; }

    // `what` failed, with the server's message and where.
    std::string Failure(const std::string& what) const;
    // Runs a statement without values; `expectedStatus` checks its command tag when given (a
    // COMMIT of a transaction that had failed answers "ROLLBACK").
    std::string Command(const char* sql, const char* expectedStatus = nullptr);
    // Makes the session ready: settings and `statements`, which are prepared again on a reconnect.
    std::string Prepare(Statements statements);
    // Runs `step`, and when the connection turns out to have broken (a restarted server), connects
    // again and runs it once more: only for steps that start or need no transaction, so nothing is
    // done twice.
    std::string WithReconnect(const std::function<std::string()>& step);
    // Ends the open transaction, if any, undoing it.
    void Rollback();

private:
    PostgresConnection() = default;
    std::string EnsureConnected();

    pg_conn* m_conn = nullptr;
    std::string m_url;
    std::string m_where;
    Statements m_statements;
};
