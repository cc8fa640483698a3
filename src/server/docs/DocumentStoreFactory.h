#pragma once

#include <memory>
#include <string>

#include "server/StoreLocation.h"
#include "server/docs/DocumentStore.h"

class DocumentStoreFactory {
public:
    // Opens the store. A new store gets the version gate "1.Login/Data" {"Google": `version`}, so
    // a game of that version starts against it out of the box. Null with `error` set when the
    // store cannot be opened.
    static std::unique_ptr<DocumentStore> Open(const StoreLocation& location, const std::string& version,
                                               std::string* error);
};
