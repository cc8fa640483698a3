#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "TestDatabase.h"
#include "server/docs/DocumentStore.h"
#include "server/docs/DocumentStoreFactory.h"

// Every store test runs on both back ends (DOC_STORE_BACKENDS), each in a TestDatabase of its own.
class DocStoreFixture : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;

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
    TestDatabase m_database;
};
