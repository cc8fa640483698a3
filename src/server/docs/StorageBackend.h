#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/docs/DocChangeFeed.h"
#include "server/docs/DocPath.h"
#include "server/docs/DocumentStore.h"

// The database under a document store: stored bytes by path, and write transactions. Used from
// one thread at a time.
class StorageBackend {
public:
    virtual ~StorageBackend() = default;

    // A write transaction; Commit returns once it is durable.
    virtual DocStatus Begin() = 0;
    virtual DocStatus Commit() = 0;
    virtual void Rollback() = 0;

    // The stored bytes, or none. With `lock` (inside a transaction) no one else may change the
    // document until the transaction ends.
    virtual DocStatus Load(const DocPath& path, bool lock, std::optional<std::string>* body) = 0;
    // Load with `lock` for several documents at once (one trip to the database where it can),
    // locking them in the order of `paths`; sorted paths keep two writers from deadlocking.
    virtual DocStatus LoadLocked(const std::vector<DocPath>& paths,
                                 std::vector<std::optional<std::string>>* bodies) = 0;
    // Adds a document that was not there; `added` is false when another writer added it meanwhile.
    virtual DocStatus Insert(const DocPath& path, const std::string& body, bool* added) = 0;
    // Adds or overwrites.
    virtual DocStatus Upsert(const DocPath& path, const std::string& body) = 0;

    // Tells the other stores on this database, once the transaction commits, that these documents
    // changed. A database only one store writes at a time (SQLite, beside one host) has no one to tell.
    virtual DocStatus Announce(const std::vector<DocPath>& changed) {
        (void)changed;
        return {};
    }
    // What the other stores announce, for this store's watchers; null where no one else writes.
    // Called once, on the store's own thread while another may be using the back end: it may use
    // only what opening the back end settled.
    virtual std::unique_ptr<DocChangeFeed> OpenChangeFeed() { return nullptr; }

    // Where the documents are, for log lines (never a password).
    virtual std::string Describe() const = 0;
};
