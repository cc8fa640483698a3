#pragma once

#include "account/CloudDocumentStore.h"

// The cloud store of the running game: the services host's documents through DocumentClient.
class DocumentClientStore : public CloudDocumentStore {
public:
    Task<CloudSnapshot> Get(const std::string& strPath) override;
    // Both name this device to the host.
    Task<std::string> SetMerge(const std::string& strPath, DocMap fields) override;
    Task<CloudOperation> Operate(sparkduel::services::PlayerOperation operation) override;
    WatchId Watch(const std::string& strPath, std::function<void(const CloudSnapshot&)> changed) override;
    void Unwatch(WatchId id) override;
};
