/*
 * Keeps one row per running host in a shared table and a local copy of that table for readers.
 * Open registers the node and makes a first beat before it starts the thread, which then repeats
 * the beat until the destructor stops it. The connection has no lock: Open's caller uses it first,
 * then the thread alone, then the destructor after the join. The mutex guards only the stop flag
 * and the list of live nodes, while the load crosses threads as an atomic.
 */
#include "server/directory/NodeDirectory.h"

#include <libpq-fe.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/engine/Log.h"
#include "server/EntropySeed.h"
#include "server/PostgresConnection.h"

namespace {

// Made under a lock of the database's own, so that nodes starting together do not race to make it.
constexpr const char* kSchema =
    "BEGIN; SELECT pg_advisory_xact_lock(hashtext('sparkduel nodes schema'));"
    "CREATE TABLE IF NOT EXISTS nodes (id TEXT PRIMARY KEY, address TEXT NOT NULL,"
    " load INTEGER NOT NULL DEFAULT 0, started_at TIMESTAMPTZ NOT NULL DEFAULT now(),"
    " heartbeat_at TIMESTAMPTZ NOT NULL DEFAULT now());"
    "COMMIT;";

// Values travel as text, hence the casts to integer and double precision. A repeated "register"
// renews the address and heartbeat but leaves load and started_at alone. "live" does not look at
// the age of a row, so it depends on "forget" having run just before it; ordering by id after load
// keeps ties in a steady order.
const PostgresConnection::Statements kStatements = {
    {"register",
     "INSERT INTO nodes (id, address, load) VALUES ($1, $2, $3::integer) "
     "ON CONFLICT (id) DO UPDATE SET address = excluded.address, heartbeat_at = now()"},
    {"beat", "UPDATE nodes SET heartbeat_at = now(), load = $2::integer WHERE id = $1"},
    {"forget",
     "DELETE FROM nodes WHERE heartbeat_at < now() - make_interval(secs => $1::double precision) "
     "RETURNING id, address"},
    {"live", "SELECT id, address, load FROM nodes ORDER BY load, id"},
    {"unregister", "DELETE FROM nodes WHERE id = $1"},
};

std::string NewNodeId() {
    // Two numbers of 16 hex digits each, padded with zeros, and the closing zero byte: 16 + 16 + 1
    // = 33.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(EntropySeed()),
                  static_cast<unsigned long long>(EntropySeed()));
    return text;
}

// Runs a prepared statement with text values.
template <size_t N>
PostgresConnection::Result Prepared(PostgresConnection& connection, const char* name,
                                    const std::array<const char*, N>& values) {
    // Null lengths and formats mean zero-terminated text, and the last 0 asks for text results.
    // The strings behind the pointers have to live until this call returns.
    return PostgresConnection::Result(
        PQexecPrepared(connection.get(), name, static_cast<int>(N), values.data(), nullptr, nullptr, 0));
}

}  // namespace

std::unique_ptr<NodeDirectory> NodeDirectory::Open(const Settings& settings, std::string* error) {
    std::unique_ptr<PostgresConnection> connection = PostgresConnection::Connect(settings.url, error);
    if (!connection) {
        *error = "the node directory: " + *error;
        return nullptr;
    }
    std::string problem = connection->Command(kSchema);
    if (problem.empty()) {
        problem = connection->Prepare(kStatements);
    }
    // Made even when the setup has failed; the checks on `problem` then skip the steps that
    // remain.
    std::unique_ptr<NodeDirectory> directory(new NodeDirectory(settings, std::move(connection), NewNodeId()));
    if (problem.empty()) {
        problem = directory->Register();
    }
    if (problem.empty()) {
        // This beat fills the list, so LiveNodes has an answer as soon as Open returns.
        problem = directory->Beat();
    }
    if (!problem.empty()) {
        *error = "the node directory does not take this node: " + problem;
        // The directory is destroyed here, so a node that registered but failed its first beat
        // takes its row out again if the connection still works.
        return nullptr;
    }
    Log::Info("Directory: node " + directory->m_strId + " at " + settings.address +
              " joined the service in " + directory->m_pConnection->where());
    // Started last, when nothing else here needs the connection. The raw pointer stays good
    // because moving the unique_ptr does not move the object, and the destructor joins the thread.
    directory->m_cThread = std::thread([raw = directory.get()] { raw->Run(); });
    return directory;
}

NodeDirectory::NodeDirectory(Settings settings, std::unique_ptr<PostgresConnection> connection,
                             std::string id)
    : m_cSettings(std::move(settings)), m_pConnection(std::move(connection)), m_strId(std::move(id)) {}

NodeDirectory::~NodeDirectory() {
    {
        // Set under the mutex, or Run could test the flag, miss the change and the notification,
        // and sleep through another whole interval.
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_cStop.notify_all();
    if (m_cThread.joinable()) {
        // Waits for a beat in progress to finish; only then is the connection free for the
        // unregister below.
        m_cThread.join();
    }
    if (PQstatus(m_pConnection->get()) == CONNECTION_OK) {
        const PostgresConnection::Result left =
            Prepared(*m_pConnection, "unregister", std::array{m_strId.c_str()});
        // PQcmdTuples gives the count of rows as text. "0" means that the row was already gone, so
        // no departure is logged.
        if (PQresultStatus(left.get()) == PGRES_COMMAND_OK &&
            std::strcmp(PQcmdTuples(left.get()), "1") == 0) {
            Log::Info("Directory: node " + m_strId + " left the service");
        }
    }
}

std::vector<NodeDirectory::Node> NodeDirectory::LiveNodes() const {
    // The caller gets a copy, which later beats do not change.
    std::lock_guard lock(m_mutex);
    return m_listLive;
}

std::string NodeDirectory::Register() {
    const std::string load = std::to_string(m_nLoad.load());
    const PostgresConnection::Result registered = Prepared(
        *m_pConnection, "register", std::array{m_strId.c_str(), m_cSettings.address.c_str(), load.c_str()});
    return PQresultStatus(registered.get()) == PGRES_COMMAND_OK ? ""
                                                                : m_pConnection->Failure("cannot register");
}

// The order of the steps matters: this node's own heartbeat is renewed before old rows are
// deleted, and the list is read after that. An early return leaves the previous list in place.
std::string NodeDirectory::Beat() {
    PostgresConnection& connection = *m_pConnection;
    const std::string load = std::to_string(m_nLoad.load());
    const PostgresConnection::Result beaten =
        Prepared(connection, "beat", std::array{m_strId.c_str(), load.c_str()});
    if (PQresultStatus(beaten.get()) != PGRES_COMMAND_OK) {
        return connection.Failure("no heartbeat");
    }
    if (std::strcmp(PQcmdTuples(beaten.get()), "0") == 0) {
        // Silent past the bound (a stalled machine, a lost database): the others forgot this node.
        Log::Warning("Directory: node " + m_strId + " was counted gone by the others; it joins again");
        if (std::string problem = Register(); !problem.empty()) {
            return problem;
        }
    }
    char seconds[32];
    // The bound in seconds, rounded to a tenth: 10000 ms becomes "10.0". It serves both as the
    // statement's value and in the log line.
    std::snprintf(seconds, sizeof seconds, "%.1f",
                  std::chrono::duration<double>(m_cSettings.nodeTimeout).count());
    const PostgresConnection::Result forgotten =
        Prepared(connection, "forget", std::array<const char*, 1>{seconds});
    if (PQresultStatus(forgotten.get()) != PGRES_TUPLES_OK) {
        return connection.Failure("cannot forget the nodes gone");
    }
    // A deleted row is returned only to the node whose statement deleted it, so one departure is
    // not logged by every node.
    for (int row = 0; row < PQntuples(forgotten.get()); ++row) {
        Log::Warning(std::string("Directory: node ") + PQgetvalue(forgotten.get(), row, 0) + " at " +
                     PQgetvalue(forgotten.get(), row, 1) + " is gone: no heartbeat for " + seconds + " s");
    }
    const PostgresConnection::Result live = Prepared(connection, "live", std::array<const char*, 0>{});
    if (PQresultStatus(live.get()) != PGRES_TUPLES_OK) {
        return connection.Failure("cannot read the live nodes");
    }
    std::vector<Node> nodes;
    for (int row = 0; row < PQntuples(live.get()); ++row) {
        nodes.push_back(Node{PQgetvalue(live.get(), row, 0), PQgetvalue(live.get(), row, 1),
                             std::atoi(PQgetvalue(live.get(), row, 2))});
    }
    // Locked only now, after the queries, so a slow database does not hold up callers of
    // LiveNodes.
    std::lock_guard lock(m_mutex);
    m_listLive = std::move(nodes);
    return "";
}

void NodeDirectory::Run() {
    bool failing = false;
    std::unique_lock lock(m_mutex);
    // Waits before beating, since Open has just made a beat. A timeout gives false and runs the
    // body; the stop flag gives true and ends the loop.
    while (!m_cStop.wait_for(lock, m_cSettings.heartbeat, [this] { return m_bStop; })) {
        // Beat takes the same mutex to store its list, so holding it here would deadlock.
        lock.unlock();
        // A beat starts no transaction, so a broken connection is made again and the beat run once more.
        const std::string problem = m_pConnection->WithReconnect([this] { return Beat(); });
        // Only changes of state are logged: after two failed beats and a good one, there is one
        // error and one recovery line.
        if (!problem.empty() && !failing) {
            Log::Error("Directory: " + problem);
        } else if (problem.empty() && failing) {
            Log::Info("Directory: node " + m_strId + " beats again");
        }
        failing = !problem.empty();
        lock.lock();
    }
}
