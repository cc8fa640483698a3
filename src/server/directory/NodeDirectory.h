#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PostgresConnection;

// The nodes of one service in its PostgreSQL database: each host on the database registers itself
// (the address its clients reach it at, and its load) and beats its heart from a thread of its own,
// so the host's loop never waits on the database for it. A node whose heart has not beaten for the
// bound is gone: the next beat of any node forgets it. The database's clock is the one clock, so
// the nodes' own clocks may disagree.
class NodeDirectory {
public:
    struct Settings {
        std::string url;      // postgresql://...; holds the password: never logged
        std::string address;  // HOST:PORT, where clients reach this node
        std::chrono::milliseconds heartbeat{1000};
        std::chrono::milliseconds nodeTimeout{10000};  // a node silent this long is gone
    };

    struct Node {
        std::string id;
        std::string address;
        int32_t load = 0;
        bool operator==(const Node&) const = default;
    };

    // Registers this node; null with `error` set (never showing a password) when it cannot.
    static std::unique_ptr<NodeDirectory> Open(const Settings& settings, std::string* error);
    // Stops beating and unregisters: the other nodes count it gone at once.
    ~NodeDirectory();
    NodeDirectory(const NodeDirectory&) = delete;
    NodeDirectory& operator=(const NodeDirectory&) = delete;

    const std::string& NodeId() const { return m_strId; }
    // The load (rooms and connections) the next beat reports.
    void SetLoad(int32_t load) { m_nLoad.store(load); }
    // The live nodes as the last beat found them, the least loaded first; this one among them.
    std::vector<Node> LiveNodes() const;

private:
    NodeDirectory(Settings settings, std::unique_ptr<PostgresConnection> connection, std::string id);

    void Run();
    // One beat: this node's row kept (made again if others counted it gone), the gone forgotten, the
    // live read. Why the database failed, or "".
    std::string Beat();
    std::string Register();

    const Settings m_cSettings;
    std::unique_ptr<PostgresConnection> m_pConnection;
    const std::string m_strId;
    std::atomic<int32_t> m_nLoad{0};

    mutable std::mutex m_mutex;
    std::vector<Node> m_listLive;
    bool m_bStop = false;
    std::condition_variable m_cStop;
    std::thread m_cThread;
};
