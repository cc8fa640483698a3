// What one client, or one address, can hold of the host: its connection slots, a slot that never
// signs in, a packet over the bound, the host's own figures, and the host's port and data folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LogLines.h"
#include "RawClient.h"
#include "ServicesFixture.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/LogCapture.h"
#include "platform/services/GamesService.h"
#include "platform/services/ServiceConnection.h"
#include "server/ServicesHost.h"
#include "services.pb.h"

namespace sv = sparkduel::services;

namespace {

// The log is a member, so it is capturing before SetUp runs and stays until the test ends; the
// tests count the host's lines in it.
class HostLimitsTest : public ServicesFixture {
protected:
    LogCapture log;
};

TEST_F(HostLimitsTest, OneAddressHoldsNoMoreConnectionsThanItsSetting) {
    // The host reads its options when it starts, so a changed limit takes effect only after
    // RestartHost.
    hostOptions.connectionsPerAddress = 3;
    RestartHost();
    // Holding the connections keeps their slots in use; the fourth attempt is refused only while
    // all three are open.
    std::vector<std::unique_ptr<ServiceConnection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(OpenConnection());
        ASSERT_TRUE(held.back()->IsReady());
    }
    auto fourth = OpenConnection();
    EXPECT_EQ(ServiceConnection::EndCause::TooManyConnections, fourth->endCause());
    // The line is matched up to the colon, because the client's port after it differs from run to
    // run.
    EXPECT_EQ(1u, CountLines(log, "Host: refused a connection from 127.0.0.1:"));
    // A slot given back is a slot to take.
    held.front()->Disconnect();
    // Disconnecting is not enough: the slot is free once the host has seen the client leave, so
    // the test waits for the host's own line. The other connections are serviced meanwhile.
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (auto& connection : held) {
                connection->Service();
            }
            return CountLines(log, "closed: left") == 1;
        },
        {}));
    EXPECT_TRUE(OpenConnection()->IsReady());
}

TEST_F(HostLimitsTest, AConnectionThatNeverSignsInIsClosedAtTheDeadlineAndOthersStay) {
    hostOptions.signInDeadlineMillis = 1000;
    RestartHost();
    auto player = SignedIn("player");
    ConnectRelay(*player);
    // A second kind of client with its own connection, signed in by Authenticate, so the deadline
    // is tested against it too.
    GamesService games(Endpoint(), Dir() / "games-player.json");
    ASSERT_TRUE(AwaitTask(games.Authenticate(), [&] { games.Service(); }));
    auto idle = OpenConnection();
    ASSERT_TRUE(idle->IsReady());
    // PumpUntil is given the player; the idle connection and the games service have to be serviced
    // in the condition itself.
    ASSERT_TRUE(PumpUntil(
        [&] {
            idle->Service();
            games.Service();
            return idle->state() == ServiceConnection::State::Disconnected;
        },
        {player.get()}));
    EXPECT_EQ(ServiceConnection::EndCause::SignInDeadline, idle->endCause());
    Settle({player.get()});
    // The signed-in player's connections and the games player's are purposeful: they stay.
    EXPECT_TRUE(player->realtime->IsConnectedAndReady());
    // One line in all: the idle connection was closed for the deadline and no other was.
    EXPECT_EQ(1u, CountLines(log, "closed: not signed in within 1 s"));
}

TEST_F(HostLimitsTest, APacketOverTheBoundClosesItsConnectionWithACauseAndALine) {
    // A raw client is needed because the ordinary one refuses to send such a packet, as the end of
    // this test shows.
    RawClient client(Endpoint().port);
    ASSERT_TRUE(PumpUntil(
        [&] {
            client.Service();
            return client.connected;
        },
        {}));
    client.Send(RawClient::Hello(SecureChannel::KeyPair::Generate()));
    client.Send(std::vector<uint8_t>(70000, 3));
    ASSERT_TRUE(PumpUntil(
        [&] {
            client.Service();
            return client.closed;
        },
        {}));
    EXPECT_EQ(static_cast<uint32_t>(sv::DISCONNECT_PACKET_TOO_LARGE), client.reason);
    EXPECT_EQ(1u, CountLines(log, "it sent a packet of 70000 bytes, over the bound of 65536"));
    // Its own client says so before sending one.
    auto connection = OpenConnection();
    sv::Envelope write;
    write.mutable_write_document()->set_path("User/someone");
    // The text alone is 70000 bytes, over the bound of 65536 before anything is added around it.
    // The connection is not signed in, yet the answer is about the size.
    write.mutable_write_document()->mutable_data()->add_fields()->mutable_value()->set_string_value(
        std::string(70000, 'x'));
    EXPECT_EQ(sv::FIELD_TOO_LARGE, Ask(*connection, write).return_code());
}

TEST_F(HostLimitsTest, OnlyTheOperatorGetsTheHostsFigures) {
    auto player = SignedIn("player");
    ConnectRelay(*player);
    EnterRoomParams room;
    room.RoomName = "figures";
    ASSERT_EQ(0, Await(*player, RealtimeOperation::CreateRoom,
                       [&] { return player->realtime->OpCreateRoom(room); }));
    // The payload is two bytes and goes into the room's cache; that is the figure of 2 checked
    // below.
    ASSERT_TRUE(player->realtime->OpRaiseEvent(7, {'h', 'i'}, ToAllCached(), SendOptions{}));
    // Waits until the event comes back, which proves the host has handled it before the figures
    // are asked for.
    ASSERT_TRUE(PumpUntil([&] { return !player->RoomEvents().empty(); }, {player.get()}));
    auto connection = OpenConnection();
    sv::Envelope stats;
    stats.mutable_get_host_stats();
    EXPECT_EQ(sv::NOT_PERMITTED, Ask(*connection, stats).return_code());
    // A key of full length that is not the host's gets the same code as no key at all.
    stats.mutable_get_host_stats()->set_operator_key(std::string(64, '0'));
    EXPECT_EQ(sv::NOT_PERMITTED, Ask(*connection, stats).return_code());
    // The host keeps the key in its data folder, so whoever can read that folder is the operator.
    // Only the first 64 characters are the key; anything after them is cut off.
    const std::string key = AtomicFile::Read(Dir() / "host" / "operator.key").value_or("");
    stats.mutable_get_host_stats()->set_operator_key(key.substr(0, 64));
    const sv::Response answer = Ask(*connection, stats);
    EXPECT_EQ(sv::OK, answer.return_code());
    // A lower bound: the player's connections and the one that asks.
    EXPECT_GE(answer.host_stats().connections(), 3u);
    EXPECT_EQ(1u, answer.host_stats().rooms());
    EXPECT_EQ(2u, answer.host_stats().cached_event_bytes());
    // What the cache holds in memory is at least what it keeps.
    EXPECT_GE(answer.host_stats().cache_memory_bytes(), 2u);
}

TEST_F(HostLimitsTest, ASecondHostRefusesAHeldPortAndAHeldDataFolder) {
    // Several sockets on the port, as a host of more than 2 000 connections has.
    for (size_t connections : {size_t{100}, size_t{4000}}) {
        ServicesHost second;
        ServicesHostOptions options;
        // Each attempt gets a folder of its own, so that the port is the one thing in dispute.
        options.dataDir = Dir() / ("second" + std::to_string(connections));
        options.port = Endpoint().port;
        options.maxConnections = connections;
        std::string error;
        EXPECT_FALSE(second.Open(options, &error));
        EXPECT_NE(std::string::npos, error.find("is held by another process")) << error;
    }
    ServicesHost sameFolder;
    ServicesHostOptions options;
    // The running host's own folder; the error must name the folder and not the port.
    options.dataDir = Dir() / "host";
    std::string error;
    EXPECT_FALSE(sameFolder.Open(options, &error));
    EXPECT_NE(std::string::npos, error.find("is in use by another host")) << error;
    // Clients still reach the first one only.
    EXPECT_TRUE(SignedIn("player")->auth->signedIn());
}

}  // namespace
