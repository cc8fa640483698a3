/*
 * Gives each store test a database on the back end its parameter names, and turns the store's
 * callback answers into plain return values. SetUp makes the database and keeps its location,
 * which OpenStore needs. The read, write and replace helpers start one operation and leave its
 * answer slot to Await, which polls the store until the callback fills it. PutStoredBytes reaches
 * the same database over a connection of its own.
 */
#include "DocStoreFixture.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>

namespace {

constexpr auto kAnswerWait = std::chrono::seconds(30);

// ADD_FAILURE is used because a fatal assertion cannot stand in a function that returns a value.
// After a timeout the test is marked failed but goes on with a default T.
template <class T>
T Await(DocumentStore& store, std::optional<T>& answer) {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        store.Poll(std::chrono::milliseconds(50));
    }
    if (!answer) {
        ADD_FAILURE() << "the store did not answer";
        return T{};
    }
    return *answer;
}

}  // namespace

void DocStoreFixture::SetUp() {
    const std::string error = m_database.Make(GetParam());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // database.
    ASSERT_EQ(error, "");
    m_location = m_database.location();
}

std::unique_ptr<DocumentStore> DocStoreFixture::OpenStore(const std::string& version) {
    std::string error;
    auto store = DocumentStoreFactory::Open(m_location, version, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
}

DocSnapshot DocStoreFixture::ReadNow(DocumentStore& store, const DocPath& path) {
    std::optional<DocSnapshot> answer;
    store.Read(path, [&answer](const DocSnapshot& snapshot) { answer = snapshot; });
    return Await(store, answer);
}

DocStatus DocStoreFixture::WriteNow(DocumentStore& store, const DocPath& path, DocMap fields) {
    std::optional<DocStatus> answer;
    store.Write(path, std::move(fields), [&answer](const DocStatus& status) { answer = status; });
    return Await(store, answer);
}

DocStatus DocStoreFixture::ReplaceNow(DocumentStore& store, const DocPath& path, DocMap fields) {
    std::optional<DocStatus> answer;
    store.Replace(path, std::move(fields), [&answer](const DocStatus& status) { answer = status; });
    return Await(store, answer);
}

void DocStoreFixture::PutStoredBytes(const DocPath& path, const std::string& body) {
    if (GetParam() == Backend::Sqlite) {
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_open((m_location.dataDir / "documents.sqlite3").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE documents SET body = ?3 WHERE collection = ?1 AND id = ?2",
                                     -1, &statement, nullptr),
                  SQLITE_OK);
        // SQLITE_STATIC makes SQLite keep the pointers without copying, so `path` and `body` must
        // stay unchanged until the step is done. The body is bound with its length, so zero bytes
        // inside it are kept.
        sqlite3_bind_text(statement, 1, path.collection.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, path.document.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_blob(statement, 3, body.data(), static_cast<int>(body.size()), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        // UPDATE does not create a row, so the document must have been stored before; the count of
        // 1 proves that it was.
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return;
    }
    PGconn* conn = PQconnectdb(m_location.dbUrl.c_str());
    const char* values[] = {path.collection.c_str(), path.document.c_str(), body.data()};
    const int lengths[] = {0, 0, static_cast<int>(body.size())};
    // Format 1 marks the body as binary, which makes libpq use its length. The two text values end
    // at their zero byte and their lengths are ignored.
    const int formats[] = {0, 0, 1};
    PGresult* result = PQexecParams(conn, "UPDATE documents SET body = $3 WHERE collection = $1 AND id = $2",
                                    3, nullptr, values, lengths, formats, 0);
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(conn);
    EXPECT_STREQ(PQcmdTuples(result), "1");
    PQclear(result);
    PQfinish(conn);
}

void DocStoreFixture::DropConnections() {
    m_database.DropConnections();
}

void DocStoreFixture::Settle(DocumentStore& store) {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (store.Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        store.Poll(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(store.Pending(), 0u) << "the store did not answer";
}
