/*
 * Chooses where accounts are kept: a location whose URL has a problem is refused before a store is
 * opened, an empty URL means the SQLite file, and another URL goes to PostgreSQL.
 */
#include "server/auth/AccountStoreFactory.h"

#include "server/auth/postgres/PostgresAccountStore.h"
#include "server/auth/sqlite/SqliteAccountStore.h"

std::unique_ptr<AccountStore> AccountStoreFactory::Open(const StoreLocation& location, int busyTimeoutMillis,
                                                        std::string* error) {
    if (std::string problem = location.UrlProblem(); !problem.empty()) {
        *error = problem;
        return nullptr;
    }
    if (location.dbUrl.empty()) {
        return SqliteAccountStore::Open(SqliteFile(location.dataDir), busyTimeoutMillis, error);
    }
    return PostgresAccountStore::Open(location.dbUrl, error);
}
