#pragma once

#include <memory>
#include <string>

#include "server/PostgresConnection.h"
#include "server/docs/StorageBackend.h"

// Documents in a PostgreSQL-protocol database reached through libpq. Every statement is
// prepared once with its values passed apart from the text, and commits wait for the server's
// durable commit (synchronous_commit on), whatever the server's default.
class PostgresBackend : public StorageBackend {
public:
    // Connects to `url` (postgresql://...) and makes the table when missing; `created` tells
    // whether it was missing. Null with `error` set (never showing a password) when it cannot.
    static std::unique_ptr<PostgresBackend> Open(const std::string& url, bool* created, std::string* error);
    ~PostgresBackend() override;

    DocStatus Begin() override;
    DocStatus Commit() override;
    void Rollback() override;
    DocStatus Load(const DocPath& path, bool lock, std::optional<std::string>* body) override;
    DocStatus LoadLocked(const std::vector<DocPath>& paths,
                         std::vector<std::optional<std::string>>* bodies) override;
    DocStatus Insert(const DocPath& path, const std::string& body, bool* added) override;
    DocStatus Upsert(const DocPath& path, const std::string& body) override;
    // A notification on the schema's channel for each: other hosts' watchers read the document again.
    DocStatus Announce(const std::vector<DocPath>& changed) override;
    std::unique_ptr<DocChangeFeed> OpenChangeFeed() override;
    std::string Describe() const override { return m_pConnection->where(); }

private:
    explicit PostgresBackend(std::unique_ptr<PostgresConnection> connection)
        : m_pConnection(std::move(connection)) {}

    DocStatus Failure(const std::string& what) const { return {m_pConnection->Failure(what)}; }

    std::unique_ptr<PostgresConnection> m_pConnection;
    // The channel of the schema's documents, and this store's mark on what it announces there.
    std::string m_channel;
    std::string m_origin;
    bool m_inTransaction = false;
};
