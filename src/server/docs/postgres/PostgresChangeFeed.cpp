/*
 * Listens on one channel from a thread of its own and gathers the paths other stores announce
 * until Take collects them. The constructor makes the first connection and hands it to Run, which
 * from then on owns it, replaces it when it breaks and closes it at the end. Read turns
 * notifications into paths, and m_mutex guards the gathered changes, the one thing both threads
 * alter.
 */
#include "server/docs/postgres/PostgresChangeFeed.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>

#include "platform/engine/Log.h"

namespace {

// How long the thread waits on the socket before it looks at the stop flag, and between tries to
// connect again.
constexpr int kWaitMillis = 200;
constexpr auto kRetry = std::chrono::seconds(1);

std::string Message(pg_conn* conn) {
    std::string message = conn != nullptr ? PQerrorMessage(conn) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

}  // namespace

PostgresChangeFeed::PostgresChangeFeed(std::string url, std::string channel, std::string origin,
                                       std::string where)
    : m_url(std::move(url)),
      m_channel(std::move(channel)),
      m_origin(std::move(origin)),
      m_where(std::move(where)) {
    // The first listen before the host serves, so no change of its first moments is missed.
    pg_conn* conn = Listen();
    m_thread = std::thread([this, conn] { Run(conn); });
}

// Run looks at the flag between waits, so the join usually takes up to one wait, or longer while a
// connection attempt is under way.
PostgresChangeFeed::~PostgresChangeFeed() {
    m_stop.store(true);
    m_thread.join();
}

std::string PostgresChangeFeed::Payload(const std::string& origin, const DocPath& path) {
    // A path is at most two parts of 256 bytes: far within a notification's 8000.
    return origin + " " + path.ToString();
}

// The swap leaves an empty set behind, so each change is handed out once and the lock is held only
// briefly.
DocChangeFeed::Changes PostgresChangeFeed::Take() {
    std::lock_guard lock(m_mutex);
    Changes changes;
    std::swap(changes, m_changes);
    return changes;
}

pg_conn* PostgresChangeFeed::Listen() {
    pg_conn* conn = PQconnectdb(m_url.c_str());
    if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
        Log::Error("Document store " + m_where + ": cannot listen for other hosts' writes: " + Message(conn));
        PQfinish(conn);
        return nullptr;
    }
    // The channel name holds spaces, so LISTEN needs it as a quoted identifier. If quoting fails,
    // the bare LISTEN is refused by the server and ends in the error branch below.
    char* quoted = PQescapeIdentifier(conn, m_channel.data(), m_channel.size());
    const std::string sql = std::string("LISTEN ") + (quoted != nullptr ? quoted : "");
    PQfreemem(quoted);
    PGresult* result = PQexec(conn, sql.c_str());
    const bool listening = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!listening) {
        Log::Error("Document store " + m_where + ": cannot listen for other hosts' writes: " + Message(conn));
        PQfinish(conn);
        return nullptr;
    }
    return conn;
}

void PostgresChangeFeed::Run(pg_conn* conn) {
    bool lost = conn == nullptr;
    auto nextTry = std::chrono::steady_clock::now();
    while (!m_stop.load()) {
        if (conn == nullptr) {
            if (std::chrono::steady_clock::now() < nextTry) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMillis));
                continue;
            }
            conn = Listen();
            // Counted from the end of the attempt, so even a slow failure is followed by the full
            // pause.
            nextTry = std::chrono::steady_clock::now() + kRetry;
            if (conn == nullptr) {
                continue;
            }
            Log::Info("Document store " + m_where + ": listening for other hosts' writes again");
            std::lock_guard lock(m_mutex);
            // Notifications sent while nobody listened are gone, so no list of paths would be
            // complete. This is set after LISTEN took effect: a write later than that is heard by
            // itself.
            m_changes.any = true;
            lost = false;
            continue;
        }
        pollfd socket{PQsocket(conn), POLLIN, 0};
        // The result is not needed: after a timeout PQconsumeInput finds nothing and succeeds, and
        // on a closed connection it fails.
        poll(&socket, 1, kWaitMillis);
        if (PQconsumeInput(conn) == 0 || PQstatus(conn) != CONNECTION_OK) {
            if (!lost) {
                Log::Error("Document store " + m_where +
                           ": lost the connection that hears other hosts' writes: " + Message(conn));
            }
            lost = true;
            PQfinish(conn);
            conn = nullptr;
            continue;
        }
        Read(conn);
    }
    PQfinish(conn);
}

void PostgresChangeFeed::Read(pg_conn* conn) {
    std::vector<DocPath> paths;
    while (PGnotify* notice = PQnotifies(conn)) {
        const std::string payload = notice->extra != nullptr ? notice->extra : "";
        PQfreemem(notice);
        const size_t space = payload.find(' ');
        // The whole mark is compared, not just its start: with the mark 42, a payload beginning
        // "42 " is skipped while one beginning "421 " is kept.
        if (space == std::string::npos || payload.compare(0, space, m_origin) == 0) {
            continue;
        }
        std::string error;
        if (std::optional<DocPath> path = DocPath::Parse(payload.substr(space + 1), &error)) {
            paths.push_back(std::move(*path));
        }
    }
    if (!paths.empty()) {
        // Appends, as several reads may come before one Take; a path announced twice is then
        // listed twice.
        std::lock_guard lock(m_mutex);
        m_changes.paths.insert(m_changes.paths.end(), paths.begin(), paths.end());
    }
}
