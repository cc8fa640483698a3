#pragma once

#include "account/CloudDocumentStore.h"

// The cloud store of the running game: the services host's documents through DocumentClient.
class DocumentClientStore : public CloudDocumentStore {
public:
    Task<std::string> SetMerge(const std::string& strPath, DocMap fields) override;
};
