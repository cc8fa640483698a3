/*
 * Chooses the database from the location, SQLite in a data directory when no URL is given and
 * PostgreSQL otherwise, and wraps it in a GroupCommitStore. A newly created database first gets
 * its version gate, in a transaction run directly on the backend. That must come before the
 * wrapping, which hands the backend over to the commit thread.
 */
#include "server/docs/DocumentStoreFactory.h"

#include "platform/engine/Log.h"
#include "server/docs/DocCodec.h"
#include "server/docs/GroupCommitStore.h"
#include "server/docs/postgres/PostgresBackend.h"
#include "server/docs/sqlite/SqliteBackend.h"

namespace {

DocStatus WriteVersionGate(StorageBackend& backend, const std::string& version) {
    DocStatus status = backend.Begin();
    bool added = false;
    // Each step runs only while the ones before it succeeded, so `status` keeps the first failure.
    // `added` is not consulted: a gate that is already there is left as it is.
    if (status.ok()) {
        status =
            backend.Insert(DocPath{"1.Login", "Data"}, DocCodec::Encode(DocMap{{"Google", version}}), &added);
    }
    if (status.ok()) {
        status = backend.Commit();
    }
    if (!status.ok()) {
        backend.Rollback();
    }
    return status;
}

}  // namespace

std::unique_ptr<DocumentStore> DocumentStoreFactory::Open(const StoreLocation& location,
                                                          const std::string& version, std::string* error) {
    bool created = false;
    std::unique_ptr<StorageBackend> backend;
    if (std::string problem = location.UrlProblem(); !problem.empty()) {
        *error = problem;
    } else if (location.dbUrl.empty()) {
        backend = SqliteBackend::Open(location.dataDir, &created, error);
    } else {
        backend = PostgresBackend::Open(location.dbUrl, &created, error);
    }
    // Null after a bad URL or a failed open; `error` was filled in on either path.
    if (!backend) {
        return nullptr;
    }
    if (created) {
        DocStatus status = WriteVersionGate(*backend, version);
        if (!status.ok()) {
            *error = "cannot write the version gate into the new store: " + status.error;
            return nullptr;
        }
        Log::Info("Document store " + backend->Describe() + " is new; version gate 1.Login/Data set to " +
                  version);
    }
    return std::make_unique<GroupCommitStore>(std::move(backend));
}
