#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "server/docs/DocumentStore.h"
#include "server/docs/DocumentStoreFactory.h"

// Every store test runs on both back ends: a SQLite file in a fresh folder, and a fresh schema
// of the PostgreSQL server named by SPARKDUEL_TEST_POSTGRES_URL (scripts/test starts one).
enum class Backend { Sqlite, Postgres };

inline void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::Sqlite ? "Sqlite" : "Postgres");
}

class DocStoreFixture : public ::testing::TestWithParam<Backend> {
public:
    static std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
        return ::testing::PrintToString(info.param);
    }

protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<DocumentStore> OpenStore(const std::string& version = "1.0.0");

    // Runs the store until the one operation answers.
    static DocSnapshot ReadNow(DocumentStore& store, const DocPath& path);
    static DocStatus WriteNow(DocumentStore& store, const DocPath& path, DocMap fields);
    static DocStatus ReplaceNow(DocumentStore& store, const DocPath& path, DocMap fields);
    // Puts `body` as the stored bytes of `path`, past the store, as a damaged disk or a careless
    // hand on the database would.
    void PutStoredBytes(const DocPath& path, const std::string& body);
    // PostgreSQL only: the server ends this test's connections, as a restarted server would.
    void DropConnections();
    // Polls until nothing is pending.
    static void Settle(DocumentStore& store);

    StoreLocation m_location;

private:
    std::string m_schema;
};

#define DOC_STORE_BACKENDS(suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::Values(Backend::Sqlite, Backend::Postgres), \
                             DocStoreFixture::BackendName)
