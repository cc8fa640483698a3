#pragma once

#include <string>

#include "account/CloudDocument.h"
#include "platform/engine/Task.h"

// The cloud document store as DBManager writes to it: the client of the services host's store.
class CloudDocumentStore {
public:
    virtual ~CloudDocumentStore() = default;
    // Writes `fields` into the document at `strPath` ("User/{account id}") with merge: every field
    // named, at any depth of maps, is replaced and the others keep their values. The result is
    // empty once the write is durable, else the text of the failure.
    virtual Task<std::string> SetMerge(const std::string& strPath, DocMap fields) = 0;
};
