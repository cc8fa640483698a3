#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "server/docs/DocChangeFeed.h"

struct pg_conn;

// The changes other stores announce on a PostgreSQL channel (NOTIFY), heard on a connection and a
// thread of the feed's own, so the host's loop never waits on the database for them. A payload is
// the announcing store's mark and the document's path; what this process's own store announced is
// left out, as its watchers heard of it already. A lost connection is made again, and the next Take
// says that anything may have changed meanwhile.
class PostgresChangeFeed : public DocChangeFeed {
public:
    // `where` names the database in log lines (never a password).
    PostgresChangeFeed(std::string url, std::string channel, std::string origin, std::string where);
    ~PostgresChangeFeed() override;
    PostgresChangeFeed(const PostgresChangeFeed&) = delete;
    PostgresChangeFeed& operator=(const PostgresChangeFeed&) = delete;

    Changes Take() override;

    // What an announcement carries for `path` from the store marked `origin`.
    static std::string Payload(const std::string& origin, const DocPath& path);

private:
    // A connection that listens on the channel; null (logged) when there is none.
    pg_conn* Listen();
    void Run(pg_conn* conn);
    // Takes the notifications that came on `conn`.
    void Read(pg_conn* conn);

    const std::string m_url;
    const std::string m_channel;
    const std::string m_origin;
    const std::string m_where;

    std::mutex m_mutex;
    Changes m_changes;  // shared with the thread
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
