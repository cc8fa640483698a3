// The nodes of one service in its PostgreSQL database: each sees the others and their load, one
// that stops beating is gone after the bound, one that stops cleanly at once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <libpq-fe.h>

#include "ServicesFixture.h"
#include "TestDatabase.h"
#include "server/directory/NodeDirectory.h"

namespace {

class NodeDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(m_database.Make(Backend::Postgres), ""); }

    std::unique_ptr<NodeDirectory> Open(const std::string& address, std::chrono::milliseconds heartbeat) {
        NodeDirectory::Settings settings;
        settings.url = m_database.location().dbUrl;
        settings.address = address;
        settings.heartbeat = heartbeat;
        settings.nodeTimeout = std::chrono::milliseconds(1000);
        std::string error;
        auto directory = NodeDirectory::Open(settings, &error);
        EXPECT_NE(directory, nullptr) << error;
        return directory;
    }

    // Waits until `done` holds; false after a generous wait (a hang, not a speed check).
    static bool Eventually(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }

    static std::vector<std::string> Addresses(const NodeDirectory& directory) {
        std::vector<std::string> addresses;
        for (const NodeDirectory::Node& node : directory.LiveNodes()) {
            addresses.push_back(node.address);
        }
        return addresses;
    }

    TestDatabase m_database;
};

TEST_F(NodeDirectoryTest, NodesSeeEachOtherTheirLoadAndForgetOneThatStopsBeating) {
    constexpr auto kBeat = std::chrono::milliseconds(100);
    auto a = Open("10.0.0.1:7350", kBeat);
    auto b = Open("10.0.0.2:7350", kBeat);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->NodeId(), b->NodeId());
    ASSERT_TRUE(Eventually([&] { return a->LiveNodes().size() == 2; }));

    // The least loaded first.
    a->SetLoad(7);
    ASSERT_TRUE(Eventually([&] {
        return b->LiveNodes().back() == NodeDirectory::Node{a->NodeId(), "10.0.0.1:7350", 7};
    }));
    EXPECT_EQ(b->LiveNodes().front().id, b->NodeId());

    // A node that beats no more (a killed host) is gone after the bound; one that stops, at once.
    auto silent = Open("10.0.0.3:7350", std::chrono::hours(1));
    ASSERT_TRUE(Eventually([&] { return a->LiveNodes().size() == 3; }));
    ASSERT_TRUE(Eventually([&] { return a->LiveNodes().size() == 2; })) << "the silent node is not forgotten";
    EXPECT_EQ(Addresses(*a), (std::vector<std::string>{"10.0.0.2:7350", "10.0.0.1:7350"}));
    b.reset();
    ASSERT_TRUE(Eventually([&] { return a->LiveNodes().size() == 1; }));
    EXPECT_EQ(a->LiveNodes().front().id, a->NodeId());
}

// A host on a PostgreSQL database is a node of its service from its start to its stop.
class HostNodeTest : public ServicesFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(m_database.Make(Backend::Postgres), "");
        hostOptions.dbUrl = m_database.location().dbUrl;
        ServicesFixture::SetUp();
    }

    std::vector<std::string> Nodes() {
        PGconn* conn = PQconnectdb(m_database.location().dbUrl.c_str());
        PGresult* result = PQexec(conn, "SELECT address FROM nodes ORDER BY address");
        EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(conn);
        std::vector<std::string> addresses;
        for (int row = 0; row < PQntuples(result); ++row) {
            addresses.emplace_back(PQgetvalue(result, row, 0));
        }
        PQclear(result);
        PQfinish(conn);
        return addresses;
    }

private:
    TestDatabase m_database;  // dropped once the host has stopped (TearDown)
};

TEST_F(HostNodeTest, AHostOnADatabaseIsANodeFromItsStartToItsStop) {
    const std::string self = "127.0.0.1:" + std::to_string(Endpoint().port);
    EXPECT_EQ(Nodes(), std::vector<std::string>{self});
    RestartHost();
    EXPECT_EQ(Nodes(), std::vector<std::string>{self}) << "the stopped host left, the started one joined";
}

}  // namespace
