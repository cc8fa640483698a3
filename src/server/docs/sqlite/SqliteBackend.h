#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "server/docs/StorageBackend.h"

struct sqlite3;
struct sqlite3_stmt;

// Documents in one SQLite file of the host's data folder, in write-ahead-log mode with a full
// sync at each commit, so a commit that returned survives a crash and one that did not leaves
// nothing behind.
class SqliteBackend : public StorageBackend {
public:
    static constexpr const char* kFileName = "documents.sqlite3";

    // Opens (or makes) the store in `dataDir`, creating the folder when missing. `created` tells
    // whether the store is new. Null with `error` set when it cannot be opened.
    static std::unique_ptr<SqliteBackend> Open(const std::filesystem::path& dataDir, bool* created,
                                               std::string* error);
    ~SqliteBackend() override;

    DocStatus Begin() override;
    DocStatus Commit() override;
    void Rollback() override;
    DocStatus Load(const DocPath& path, bool lock, std::optional<std::string>* body) override;
    DocStatus LoadLocked(const std::vector<DocPath>& paths,
                         std::vector<std::optional<std::string>>* bodies) override;
    DocStatus Insert(const DocPath& path, const std::string& body, bool* added) override;
    DocStatus Upsert(const DocPath& path, const std::string& body) override;
    std::string Describe() const override;

private:
    explicit SqliteBackend(std::filesystem::path file) : m_file(std::move(file)) {}

    DocStatus Prepare(const char* sql, sqlite3_stmt** statement);
    DocStatus Exec(const char* sql);
    // Binds the path (and body) to `statement` and steps it once; `row` tells whether a row came back.
    DocStatus Step(sqlite3_stmt* statement, const DocPath& path, const std::string* body, bool* row);
    DocStatus Failure(const std::string& what) const;

    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_load = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
};
