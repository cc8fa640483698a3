#pragma once

#include <memory>
#include <string>

#include "server/StoreLocation.h"
#include "server/auth/AccountStore.h"

class AccountStoreFactory {
public:
    // The accounts of `location`: its PostgreSQL database, else accounts.db in its data folder.
    // `busyTimeoutMillis`: how long a SQLite write waits for another process's transaction. Null
    // with `error` set when the store cannot be opened.
    static std::unique_ptr<AccountStore> Open(const StoreLocation& location, int busyTimeoutMillis,
                                              std::string* error);
    // The SQLite file of a data folder.
    static std::filesystem::path SqliteFile(const std::filesystem::path& dataDir) {
        return dataDir / "accounts.db";
    }
};
