/*
 * Carries document reads, writes, player operations and watches from the store interface to
 * DocumentClient, and turns the client's results into the types the account code uses. A request
 * creates a TaskSource, gives a copy of it to the client's callback and returns its task, which
 * completes when the callback sets the result. Failure travels inside that result as an error
 * text, with a fallback where the host gave none.
 */
#include "account/DocumentClientStore.h"

#include <utility>

#include "platform/engine/Device.h"
#include "platform/services/DocumentClient.h"

namespace {

CloudSnapshot SnapshotOf(const DocReadResult& result) {
    CloudSnapshot snapshot;
    // A failed read leaves exists and data at their defaults, so error has to be looked at before
    // exists. A document that isn't there is a successful read with exists false.
    if (!result.ok) {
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
    DocumentClient::Instance()
        .Write(strPath, fields, Device::UniqueIdentifier())
        .Then([done](const DocWriteResult& result) {
            // An empty string means the write succeeded, so a refusal without text must get one or
            // it would pass for success.
            done.SetResult(result.ok              ? std::string()
                           : result.error.empty() ? "the host refused the write"
                                                  : result.error);
        });
    return done.GetTask();
}

Task<CloudOperation> DocumentClientStore::Operate(sparkduel::services::PlayerOperation operation) {
    // The operation was taken by value, so this replaces the device id in our copy only.
    operation.set_device_id(Device::UniqueIdentifier());
    TaskSource<CloudOperation> done;
    DocumentClient::Instance().Operate(operation).Then([done](const DocOperationResult& result) {
        CloudOperation answer;
        answer.code = result.code;
        if (!result.ok) {
            answer.error = result.error.empty() ? "the host refused the operation" : result.error;
            done.SetResult(std::move(answer));
            return;
        }
        answer.changed = result.changed;
        for (const DocOperationResult::Reward& reward : result.rewards) {
            // The type arrives as a plain number and is cast unchecked, so the host's numbering
            // must match REWARD_TYPE.
            answer.rewards.push_back(TableRewardInfo{static_cast<REWARD_TYPE>(reward.type), reward.value,
                                                     reward.amount, reward.amount, 0});
        }
        answer.result = static_cast<BATTLE_RESULT>(result.result);
        answer.ratingChange = result.ratingChange;
        answer.gold = result.gold;
        done.SetResult(std::move(answer));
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
