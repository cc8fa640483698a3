#pragma once

#include <filesystem>
#include <string>

// Where a host keeps its accounts and documents: a PostgreSQL database when `dbUrl` is given, else
// the SQLite files of the data folder.
struct StoreLocation {
    std::filesystem::path dataDir;
    std::string dbUrl;  // postgresql://... or postgres://...

    // Why `dbUrl` names no PostgreSQL database, or "" when it does (or is empty).
    std::string UrlProblem() const {
        if (dbUrl.empty() || dbUrl.starts_with("postgresql://") || dbUrl.starts_with("postgres://")) {
            return "";
        }
        return "the database address must start with postgresql:// (or postgres://)";
    }
};
