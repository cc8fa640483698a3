#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "server/docs/DocumentStoreFactory.h"

// The two databases a document store runs on; every store test runs on both.
enum class Backend { Sqlite, Postgres };

inline void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::Sqlite ? "Sqlite" : "Postgres");
}

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return ::testing::PrintToString(info.param);
}

#define DOC_STORE_BACKENDS(suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::Values(Backend::Sqlite, Backend::Postgres), \
                             BackendName)

// Where one test keeps its documents: a fresh folder for SQLite, or a fresh schema of the
// PostgreSQL server named by SPARKDUEL_TEST_POSTGRES_URL (scripts/test starts one). Removed again
// when it goes.
class TestDatabase {
public:
    TestDatabase() = default;
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // What kept it from being made, or "".
    std::string Make(Backend backend);

    const StoreLocation& location() const { return m_location; }
    // PostgreSQL only: the schema, which also names its connections (their application name).
    const std::string& schema() const { return m_schema; }
    // PostgreSQL only: the server ends the connections of this schema, as a restarted server would.
    void DropConnections() const;

private:
    StoreLocation m_location;
    std::string m_schema;
};
