/*
 * Turns the callback results of DocumentClient into the tasks, error strings and snapshots of
 * CloudDocumentStore. Reads and watch reports pass through SnapshotOf; a write ends as a string
 * that is empty on success. Get and SetMerge return their task at once and complete it when the
 * client answers.
 */
#include "account/DocumentClientStore.h"

#include <utility>

#include "platform/services/DocumentClient.h"

namespace {

CloudSnapshot SnapshotOf(const DocReadResult& result) {
    CloudSnapshot snapshot;
    if (!result.ok) {
        // A failed read keeps a non-empty error, so it cannot pass for a missing document.
        snapshot.error = result.error.empty() ? "the host refused the read" : result.error;
        return snapshot;
    }
    snapshot.exists = result.exists;
    snapshot.data = result.data;
    return snapshot;
}

}  // namespace

Task<CloudSnapshot> DocumentClientStore::Get(const std::string& strPath) {
    TaskSource<CloudSnapshot> done;
    DocumentClient::Instance().Read(strPath).Then(
        [done](const DocReadResult& result) { done.SetResult(SnapshotOf(result)); });
    return done.GetTask();
}

Task<std::string> DocumentClientStore::SetMerge(const std::string& strPath, DocMap fields) {
    TaskSource<std::string> done;
    DocumentClient::Instance().Write(strPath, fields).Then([done](const DocWriteResult& result) {
        // Empty means success to the caller, so a refusal without a reason gets a text.
        done.SetResult(result.ok              ? std::string()
                       : result.error.empty() ? "the host refused the write"
                                              : result.error);
    });
    return done.GetTask();
}

CloudDocumentStore::WatchId DocumentClientStore::Watch(const std::string& strPath,
                                                       std::function<void(const CloudSnapshot&)> changed) {
    return DocumentClient::Instance().Watch(
        strPath,
        [changed = std::move(changed)](const DocReadResult& result) { changed(SnapshotOf(result)); });
}

void DocumentClientStore::Unwatch(WatchId id) {
    DocumentClient::Instance().Unwatch(id);
}
