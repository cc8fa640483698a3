/*
 * Keeps one libpq connection usable for a store across server restarts. Connect opens it and
 * builds the name that messages carry, Prepare sets up the session, and WithReconnect runs the
 * store's work with at most one more try. Prepare has to come before WithReconnect, because a
 * reconnect repeats the setup from the statements Prepare kept.
 */
#include "server/PostgresConnection.h"

#include <libpq-fe.h>

#include <cstring>

void PostgresConnection::ResultFree::operator()(pg_result* result) const {
    PQclear(result);
}

std::unique_ptr<PostgresConnection> PostgresConnection::Connect(const std::string& url, std::string* error) {
    std::unique_ptr<PostgresConnection> connection(new PostgresConnection());
    connection->m_url = url;
    connection->m_conn = PQconnectdb(url.c_str());
    if (connection->m_conn == nullptr) {
        *error = "cannot reach the PostgreSQL database: out of memory";
        return nullptr;
    }
    if (PQstatus(connection->m_conn) != CONNECTION_OK) {
        // libpq's message names host and port but never the password.
        *error = std::string("cannot reach the PostgreSQL database: ") + PQerrorMessage(connection->m_conn);
        while (!error->empty() && error->back() == '\n') {
            error->pop_back();
        }
        // Leaving here destroys the object, whose destructor calls PQfinish; libpq requires that
        // even for a connection that failed.
        return nullptr;
    }
    // Server notices ("relation already exists, skipping") are not for the operator's console.
    PQsetNoticeProcessor(
        connection->m_conn, [](void*, const char*) {}, nullptr);
    connection->m_where = std::string("PostgreSQL database ") + PQdb(connection->m_conn) + " at " +
                          PQhost(connection->m_conn) + ":" + PQport(connection->m_conn);
    return connection;
}

PostgresConnection::~PostgresConnection() {
    PQfinish(m_conn);
}

std::string PostgresConnection::Failure(const std::string& what) const {
    std::string message = PQerrorMessage(m_conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return m_where + ": " + what + ": " + message;
}

std::string PostgresConnection::Command(const char* sql, const char* expectedStatus) {
    Result result(PQexec(m_conn, sql));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        return Failure(sql);
    }
    if (expectedStatus != nullptr && std::strcmp(PQcmdStatus(result.get()), expectedStatus) != 0) {
        return m_where + ": " + sql + " ended as " + PQcmdStatus(result.get());
    }
    return "";
}

std::string PostgresConnection::Prepare(Statements statements) {
    // Kept before anything can fail, so the list survives an error here and a later reconnect
    // still has it.
    m_statements = std::move(statements);
    // Both this setting and prepared statements live in the server's session and are lost with it,
    // so they are made together.
    std::string error = Command("SET synchronous_commit TO on");
    for (const auto& [name, sql] : m_statements) {
        if (!error.empty()) {
            break;
        }
        Result result(PQprepare(m_conn, name, sql, 0, nullptr));
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
            error = Failure(std::string("cannot prepare ") + name);
        }
    }
    return error;
}

std::string PostgresConnection::EnsureConnected() {
    if (PQstatus(m_conn) == CONNECTION_OK) {
        return "";
    }
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        return Failure("cannot reconnect");
    }
    // The list moves into the parameter and Prepare moves it straight back into m_statements.
    return Prepare(std::move(m_statements));
}

std::string PostgresConnection::WithReconnect(const std::function<std::string()>& step) {
    std::string error = EnsureConnected();
    if (error.empty()) {
        error = step();
    }
    // Only a broken connection earns the second run. An error on a working connection, such as a
    // rejected statement, is returned at once.
    if (!error.empty() && PQstatus(m_conn) == CONNECTION_BAD) {
        error = EnsureConnected();
        if (error.empty()) {
            error = step();
        }
    }
    return error;
}

void PostgresConnection::Rollback() {
    // On a broken connection there is nothing to send: the server undoes an open transaction when
    // its session ends.
    if (PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) != PQTRANS_IDLE) {
        Result result(PQexec(m_conn, "ROLLBACK"));
    }
}
