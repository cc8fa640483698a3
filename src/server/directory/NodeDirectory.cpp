#include "server/directory/NodeDirectory.h"

#include <libpq-fe.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/engine/Log.h"
#include "server/EntropySeed.h"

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

// Made under a lock of the database's own, so that nodes starting together do not race to make it.
constexpr const char* kSchema =
    "BEGIN; SELECT pg_advisory_xact_lock(7350026);"
    "CREATE TABLE IF NOT EXISTS nodes (id TEXT PRIMARY KEY, address TEXT NOT NULL,"
    " load INTEGER NOT NULL DEFAULT 0, started_at TIMESTAMPTZ NOT NULL DEFAULT now(),"
    " heartbeat_at TIMESTAMPTZ NOT NULL DEFAULT now());"
    "COMMIT;";

const char* const kStatements[][2] = {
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

std::string Trimmed(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

std::string NewNodeId() {
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(EntropySeed()),
                  static_cast<unsigned long long>(EntropySeed()));
    return text;
}

}  // namespace

std::unique_ptr<NodeDirectory> NodeDirectory::Open(const Settings& settings, std::string* error) {
    pg_conn* conn = PQconnectdb(settings.url.c_str());
    if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
        *error = "cannot reach the PostgreSQL database for the node directory: " +
                 Trimmed(conn != nullptr ? PQerrorMessage(conn) : "out of memory");
        PQfinish(conn);
        return nullptr;
    }
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    const std::string where =
        std::string("PostgreSQL database ") + PQdb(conn) + " at " + PQhost(conn) + ":" + PQport(conn);
    bool ready = Result(PQexec(conn, kSchema)).Status() == PGRES_COMMAND_OK;
    for (const auto& [name, sql] : kStatements) {
        ready = ready && Result(PQprepare(conn, name, sql, 0, nullptr)).Status() == PGRES_COMMAND_OK;
    }
    if (!ready) {
        *error = "the node directory in " + where + " cannot be set up: " + Trimmed(PQerrorMessage(conn));
        PQfinish(conn);
        return nullptr;
    }
    std::unique_ptr<NodeDirectory> directory(new NodeDirectory(settings, conn, NewNodeId(), where));
    if (!directory->Register() || !directory->Beat()) {
        *error =
            "the node directory in " + where + " does not take this node: " + Trimmed(PQerrorMessage(conn));
        return nullptr;
    }
    Log::Info("Directory: node " + directory->m_strId + " at " + settings.address +
              " joined the service in " + where);
    directory->m_cThread = std::thread([raw = directory.get()] { raw->Run(); });
    return directory;
}

NodeDirectory::NodeDirectory(Settings settings, pg_conn* conn, std::string id, std::string where)
    : m_cSettings(std::move(settings)), m_pConn(conn), m_strId(std::move(id)), m_strWhere(std::move(where)) {}

NodeDirectory::~NodeDirectory() {
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_cStop.notify_all();
    if (m_cThread.joinable()) {
        m_cThread.join();
    }
    const std::array<const char*, 1> values{m_strId.c_str()};
    if (PQstatus(m_pConn) == CONNECTION_OK) {
        Result left(PQexecPrepared(m_pConn, "unregister", 1, values.data(), nullptr, nullptr, 0));
        if (left.Status() == PGRES_COMMAND_OK && std::strcmp(PQcmdTuples(left.value), "1") == 0) {
            Log::Info("Directory: node " + m_strId + " left the service");
        }
    }
    PQfinish(m_pConn);
}

std::vector<NodeDirectory::Node> NodeDirectory::LiveNodes() const {
    std::lock_guard lock(m_mutex);
    return m_listLive;
}

std::string NodeDirectory::Failure(const std::string& what) const {
    return "Directory: " + m_strWhere + ": " + what + ": " + Trimmed(PQerrorMessage(m_pConn));
}

bool NodeDirectory::Register() {
    const std::string load = std::to_string(m_nLoad.load());
    const std::array<const char*, 3> values{m_strId.c_str(), m_cSettings.address.c_str(), load.c_str()};
    return Result(PQexecPrepared(m_pConn, "register", 3, values.data(), nullptr, nullptr, 0)).Status() ==
           PGRES_COMMAND_OK;
}

bool NodeDirectory::Beat() {
    const std::string load = std::to_string(m_nLoad.load());
    const std::array<const char*, 2> beat{m_strId.c_str(), load.c_str()};
    Result beaten(PQexecPrepared(m_pConn, "beat", 2, beat.data(), nullptr, nullptr, 0));
    if (beaten.Status() != PGRES_COMMAND_OK) {
        Log::Error(Failure("no heartbeat"));
        return false;
    }
    if (std::strcmp(PQcmdTuples(beaten.value), "0") == 0) {
        // Silent past the bound (a stalled machine, a lost database): the others forgot this node.
        Log::Warning("Directory: node " + m_strId + " was counted gone by the others; it joins again");
        if (!Register()) {
            Log::Error(Failure("cannot join again"));
            return false;
        }
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f",
                  std::chrono::duration<double>(m_cSettings.nodeTimeout).count());
    const std::array<const char*, 1> bound{seconds};
    Result forgotten(PQexecPrepared(m_pConn, "forget", 1, bound.data(), nullptr, nullptr, 0));
    if (forgotten.Status() != PGRES_TUPLES_OK) {
        Log::Error(Failure("cannot forget the nodes gone"));
        return false;
    }
    for (int row = 0; row < PQntuples(forgotten.value); ++row) {
        Log::Warning(std::string("Directory: node ") + PQgetvalue(forgotten.value, row, 0) + " at " +
                     PQgetvalue(forgotten.value, row, 1) + " is gone: no heartbeat for " +
                     std::string(seconds) + " s");
    }
    Result live(PQexecPrepared(m_pConn, "live", 0, nullptr, nullptr, nullptr, 0));
    if (live.Status() != PGRES_TUPLES_OK) {
        Log::Error(Failure("cannot read the live nodes"));
        return false;
    }
    std::vector<Node> nodes;
    for (int row = 0; row < PQntuples(live.value); ++row) {
        nodes.push_back(Node{PQgetvalue(live.value, row, 0), PQgetvalue(live.value, row, 1),
                             std::atoi(PQgetvalue(live.value, row, 2))});
    }
    std::lock_guard lock(m_mutex);
    m_listLive = std::move(nodes);
    return true;
}

void NodeDirectory::Run() {
    bool failing = false;
    std::unique_lock lock(m_mutex);
    while (!m_cStop.wait_for(lock, m_cSettings.heartbeat, [this] { return m_bStop; })) {
        lock.unlock();
        if (PQstatus(m_pConn) != CONNECTION_OK) {
            PQreset(m_pConn);
            for (const auto& [name, sql] : kStatements) {
                Result(PQprepare(m_pConn, name, sql, 0, nullptr));
            }
        }
        const bool beaten = Beat();
        if (beaten && failing) {
            Log::Info("Directory: node " + m_strId + " beats again");
        }
        failing = !beaten;
        lock.lock();
    }
}
