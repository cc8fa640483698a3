#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "account/CloudDocument.h"
#include "frame/GameEnums.h"
#include "platform/engine/Task.h"
#include "services.pb.h"
#include "tables/TableRewardInfo.h"

// A document as the store has it now: `exists` false when there is none at the path. A non-empty
// `error` says why it could not be read (then the rest says nothing).
struct CloudSnapshot {
    std::string error;
    bool exists = false;
    DocMap data;

    bool ok() const { return error.empty(); }
};

// The host's answer to one of the player's operations. A non-empty `error` says why it was refused
// (`code` is the host's return code) and the rest says nothing; else `changed` is the merged write
// the host applied, `rewards` what a box or offer gave and the battle fields EndBattle's outcome.
struct CloudOperation {
    std::string error;
    int32_t code = 0;
    DocMap changed;
    std::vector<TableRewardInfo> rewards;
    BATTLE_RESULT result = BATTLE_RESULT::NONE;
    int64_t ratingChange = 0;
    int32_t gold = 0;

    bool ok() const { return error.empty(); }
};

// The cloud document store as DBManager reaches it: the client of the services host's store.
class CloudDocumentStore {
public:
    using WatchId = uint32_t;

    virtual ~CloudDocumentStore() = default;
    // Reads the document at `strPath` ("User/{account id}").
    virtual Task<CloudSnapshot> Get(const std::string& strPath) = 0;
    // Writes `fields` into the document at `strPath` with merge: every field named, at any depth
    // of maps, is replaced and the others keep their values. The result is empty once the write is
    // durable, else the text of the failure.
    virtual Task<std::string> SetMerge(const std::string& strPath, DocMap fields) = 0;
    // One operation of the player on the signed-in account's document, as the host decides it.
    virtual Task<CloudOperation> Operate(sparkduel::services::PlayerOperation operation) = 0;
    // `changed` gets the document as it is now, then as it is after every change, on the main
    // thread, until Unwatch.
    virtual WatchId Watch(const std::string& strPath, std::function<void(const CloudSnapshot&)> changed) = 0;
    virtual void Unwatch(WatchId id) = 0;
};
