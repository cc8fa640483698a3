// The relay against a real host on loopback: rooms, events, the cache, rejoin and lobby filters.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ServicesFixture.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

EnterRoomParams Named(const std::string& name, int32_t playerTtl = 0) {
    EnterRoomParams params;
    params.RoomName = name;
    params.RoomOptions.MaxPlayers = 2;
    params.RoomOptions.PlayerTtl = playerTtl;
    params.RoomOptions.EmptyRoomTtl = playerTtl;
    return params;
}

class RelayTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        a = SignedIn("a");
        b = SignedIn("b");
        ConnectRelay(*a);
        ConnectRelay(*b);
    }

    // A makes the room and B joins it.
    void Meet(const std::string& name, int32_t playerTtl = 0) {
        ASSERT_EQ(0, Await(*a, RealtimeOperation::CreateRoom,
                           [&] { return a->realtime->OpCreateRoom(Named(name, playerTtl)); }));
        ASSERT_EQ(
            0, Await(*b, RealtimeOperation::JoinRoom, [&] { return b->realtime->OpJoinRoom(Named(name)); }));
    }

    void Raise(Player& player, uint8_t code, const std::string& content,
               RaiseEventOptions options = ToAllCached()) {
        ASSERT_TRUE(player.realtime->OpRaiseEvent(code, Bytes(content), options, SendOptions{}));
    }

    std::unique_ptr<Player> a, b;
};

TEST_F(RelayTest, EveryEventComesBackToItsSenderStampedWithItsActorNumber) {
    Meet("echo");
    const int32_t actorA = a->realtime->LocalActorNumber();
    Raise(*a, 8, "use");
    RaiseEventOptions others;
    Raise(*a, 11, "smile", others);
    ASSERT_TRUE(PumpUntil([&] { return b->RoomEvents().size() == 2; }, {a.get(), b.get()}));
    Settle({a.get(), b.get()});
    const std::string self = std::to_string(actorA);
    EXPECT_EQ(a->RoomEvents(), (std::vector<std::string>{"8:" + self + ":use"}));
    EXPECT_EQ(b->RoomEvents(), (std::vector<std::string>{"8:" + self + ":use", "11:" + self + ":smile"}));
}

TEST_F(RelayTest, AJoiningClientGetsTheCachedEventsInTheirOrderBeforeAnyNewOne) {
    ASSERT_EQ(0, Await(*a, RealtimeOperation::CreateRoom,
                       [&] { return a->realtime->OpCreateRoom(Named("cache")); }));
    Raise(*a, 1, "first");
    Raise(*a, 2, "not kept", RaiseEventOptions{ReceiverGroup::All, EventCaching::DoNotCache});
    Raise(*a, 3, "second");
    Raise(*a, 4, "third");
    ASSERT_TRUE(PumpUntil([&] { return a->RoomEvents().size() == 4; }, {a.get()}));
    ASSERT_EQ(
        0, Await(*b, RealtimeOperation::JoinRoom, [&] { return b->realtime->OpJoinRoom(Named("cache")); }));
    // A raises as soon as it hears of B; B must still see the cache first.
    ASSERT_TRUE(
        PumpUntil([&] { return a->realtime->CurrentRoom()->PlayerCount() == 2; }, {a.get(), b.get()}));
    Raise(*a, 5, "new");
    ASSERT_TRUE(PumpUntil([&] { return b->RoomEvents().size() == 4; }, {a.get(), b.get()}));
    const std::string s = std::to_string(a->realtime->LocalActorNumber());
    EXPECT_EQ(b->RoomEvents(), (std::vector<std::string>{"1:" + s + ":first", "3:" + s + ":second",
                                                         "4:" + s + ":third", "5:" + s + ":new"}));
}

TEST_F(RelayTest, JoinEventCarriesTheActorAndLeaveEventSaysWhoLeft) {
    Meet("faces");
    const int32_t actorB = b->realtime->LocalActorNumber();
    ASSERT_TRUE(PumpUntil(
        [&] {
            return !a->events.empty() && a->events.back().Code == RealtimeEventCode::Join &&
                   a->events.back().Sender == actorB;
        },
        {a.get(), b.get()}));
    EXPECT_EQ(2, a->realtime->CurrentRoom()->PlayerCount());
    ASSERT_EQ(0, Await(*b, RealtimeOperation::LeaveRoom, [&] { return b->realtime->OpLeaveRoom(false); }));
    ASSERT_TRUE(
        PumpUntil([&] { return a->events.back().Code == RealtimeEventCode::Leave; }, {a.get(), b.get()}));
    EXPECT_EQ(a->events.back().Sender, actorB);
    EXPECT_EQ(1, a->realtime->CurrentRoom()->PlayerCount());
}

TEST_F(RelayTest, RefusedJoinsAnswerTheirCodes) {
    // A friend room of the same number: the second creation is refused.
    ASSERT_EQ(0, Await(*a, RealtimeOperation::CreateRoom,
                       [&] { return a->realtime->OpCreateRoom(Named("4321")); }));
    EXPECT_EQ(32766, Await(*b, RealtimeOperation::CreateRoom,
                           [&] { return b->realtime->OpCreateRoom(Named("4321")); }));
    EXPECT_EQ(32758,
              Await(*b, RealtimeOperation::JoinRoom, [&] { return b->realtime->OpJoinRoom(Named("9999")); }));
    ASSERT_EQ(0, Await(*a, RealtimeOperation::SetProperties, [&] {
                  a->realtime->CurrentRoom()->SetIsOpen(false);
                  return true;
              }));
    EXPECT_EQ(32764,
              Await(*b, RealtimeOperation::JoinRoom, [&] { return b->realtime->OpJoinRoom(Named("4321")); }));
    auto c = SignedIn("c");
    ConnectRelay(*c);
    ASSERT_EQ(0, Await(*c, RealtimeOperation::CreateRoom,
                       [&] { return c->realtime->OpCreateRoom(Named("1234")); }));
    ASSERT_EQ(0,
              Await(*b, RealtimeOperation::JoinRoom, [&] { return b->realtime->OpJoinRoom(Named("1234")); }));
    ASSERT_EQ(0, Await(*a, RealtimeOperation::LeaveRoom, [&] { return a->realtime->OpLeaveRoom(false); }));
    EXPECT_EQ(32765,
              Await(*a, RealtimeOperation::JoinRoom, [&] { return a->realtime->OpJoinRoom(Named("1234")); }));
}

TEST_F(RelayTest, RejoinIsForTheSameUserOnlyAndWaitsForTheOldConnectionToGo) {
    Meet("battle", 120000);
    Raise(*a, 1, "fighter a");
    Raise(*b, 1, "fighter b");
    ASSERT_TRUE(PumpUntil([&] { return a->RoomEvents().size() == 2; }, {a.get(), b.get()}));

    // Another device of A's account while A's first connection still counts: 32746.
    auto a2 = SameAccount(*a);
    ConnectRelay(*a2);
    EXPECT_EQ(32746,
              Await(*a2, RealtimeOperation::JoinRoom, [&] { return a2->realtime->OpRejoinRoom("battle"); }));

    // A stranger cannot take A's place.
    auto c = SignedIn("c");
    ConnectRelay(*c);
    EXPECT_NE(0, Await(*c, RealtimeOperation::JoinRoom, [&] { return c->realtime->OpRejoinRoom("battle"); }));

    // Once A's connection is gone, A comes back as the same actor with the whole battle.
    const int32_t actorA = a->realtime->LocalActorNumber();
    a->realtime->Disconnect();
    ASSERT_TRUE(PumpUntil(
        [&] { return !b->events.empty() && b->events.back().Code == RealtimeEventCode::Leave; }, {b.get()}));
    EXPECT_EQ(0,
              Await(*a2, RealtimeOperation::JoinRoom, [&] { return a2->realtime->OpRejoinRoom("battle"); }));
    EXPECT_EQ(actorA, a2->realtime->LocalActorNumber());
    ASSERT_TRUE(PumpUntil([&] { return a2->RoomEvents().size() == 2; }, {a2.get(), b.get()}));
    EXPECT_EQ(a2->RoomEvents(), (std::vector<std::string>{
                                    "1:" + std::to_string(actorA) + ":fighter a",
                                    "1:" + std::to_string(b->realtime->LocalActorNumber()) + ":fighter b"}));
}

// A phone that dies in a battle says no goodbye: the host must count its connection gone while the
// restarted game still asks again (ten times, a second apart), even when that phone had been
// answering slowly, as a busy one does.
TEST_F(RelayTest, AMemberWhoseDeviceDiedIsLetBackInWithinTheRejoinRetries) {
    Meet("battle", 120000);
    const auto slowUntil = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < slowUntil) {
        Raise(*b, 1, "clock");
        for (int i = 0; i < 3; ++i) {
            b->Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        a->Service();
    }

    // From now on nothing comes from A's first connection.
    auto a2 = SameAccount(*a);
    ConnectRelay(*a2);
    constexpr int kRetries = 10;
    int32_t code = -1;
    for (int attempt = 0; attempt <= kRetries && code != 0; ++attempt) {
        code = Await(*a2, RealtimeOperation::JoinRoom, [&] { return a2->realtime->OpRejoinRoom("battle"); });
        const auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (code != 0 && std::chrono::steady_clock::now() < next) {
            Raise(*b, 1, "clock");
            b->Service();
            a2->Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    EXPECT_EQ(code, 0) << "the dead connection still counted after the game's last retry";
}

TEST_F(RelayTest, ARoomWithoutPlayerTimeToLiveForgetsWhoDropped) {
    Meet("rating");
    a->realtime->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return b->realtime->CurrentRoom()->PlayerCount() == 1; }, {b.get()}));
    auto a2 = SameAccount(*a);
    ConnectRelay(*a2);
    EXPECT_EQ(32748,
              Await(*a2, RealtimeOperation::JoinRoom, [&] { return a2->realtime->OpRejoinRoom("rating"); }));
}

TEST_F(RelayTest, TheRelayUserIdIsTheSignedInAccount) {
    // B claims A's account: the relay refuses the connection.
    b->realtime->Disconnect();
    b->realtime->SetUserId(a->accountId());
    ASSERT_TRUE(b->realtime->ConnectToRegionMaster("asia"));
    ASSERT_TRUE(PumpUntil([&] { return b->realtime->State() == ClientState::Disconnected; }, {b.get()}));
    EXPECT_EQ(DisconnectCause::InvalidAuthentication, b->realtime->DisconnectedCause());

    ASSERT_EQ(0, Await(*a, RealtimeOperation::CreateRoom,
                       [&] { return a->realtime->OpCreateRoom(Named("mine")); }));
    ASSERT_EQ(1u, a->realtime->CurrentRoom()->Players().size());
    EXPECT_EQ(a->accountId(), a->realtime->CurrentRoom()->Players()[0].UserId);
}

TEST_F(RelayTest, ClientsOfAnotherVersionNeverShareARoom) {
    ASSERT_EQ(
        0, Await(*a, RealtimeOperation::CreateRoom, [&] { return a->realtime->OpCreateRoom(Named("v1")); }));
    b->realtime->Disconnect();
    b->realtime->SetAppVersion("2.0.0");
    ConnectRelay(*b);
    EXPECT_EQ(32758,
              Await(*b, RealtimeOperation::JoinRoom, [&] { return b->realtime->OpJoinRoom(Named("v1")); }));
}

TEST_F(RelayTest, AnUnknownRegionIsRefused) {
    b->realtime->Disconnect();
    ASSERT_TRUE(b->realtime->ConnectToRegionMaster("mars"));
    ASSERT_TRUE(PumpUntil([&] { return b->realtime->State() == ClientState::Disconnected; }, {b.get()}));
    EXPECT_EQ(DisconnectCause::InvalidRegion, b->realtime->DisconnectedCause());
}

TEST_F(RelayTest, AHostThatIsNotThereEndsInTheDisconnectedState) {
    // A port nobody listens on: bound for a moment and given back.
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ASSERT_EQ(0, enet_socket_bind(socket, &address));
    ASSERT_EQ(0, enet_socket_get_address(socket, &address));
    enet_socket_destroy(socket);
    ServiceEndpoint nowhere = Endpoint();
    nowhere.port = address.port;
    RealtimeClient lost(*a->auth, nowhere);
    std::vector<ClientState> states;
    lost.StateChanged = [&](ClientState state) { states.push_back(state); };
    ASSERT_TRUE(lost.ConnectToRegionMaster("asia"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            lost.Service();
            return lost.State() == ClientState::Disconnected;
        },
        {}));
    EXPECT_EQ(DisconnectCause::ExceptionOnConnect, lost.DisconnectedCause());
    EXPECT_EQ(states,
              (std::vector<ClientState>{ClientState::ConnectingToMasterServer, ClientState::Disconnected}));
}

TEST_F(RelayTest, TheClientOwnDisconnectIsItsCause) {
    a->realtime->Disconnect(DisconnectCause::DisconnectByClientLogic);
    EXPECT_EQ(ClientState::Disconnected, a->realtime->State());
    EXPECT_EQ(DisconnectCause::DisconnectByClientLogic, a->realtime->DisconnectedCause());
    EXPECT_FALSE(a->realtime->OpRaiseEvent(1, Bytes("x"), ToAllCached(), SendOptions{}));
}

struct MatchCase {
    const char* name;
    int64_t roomClass;
    const char* filter;
    bool meets;
    bool shownInLobby = true;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class LobbyMatchTest : public ServicesFixture, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(LobbyMatchTest, ARandomJoinMeetsOnlyRoomsItsFilterAccepts) {
    auto a = SignedIn("a");
    auto b = SignedIn("b");
    ConnectRelay(*a);
    ConnectRelay(*b);
    TypedLobby lobby{"customSqlLobby", LobbyType::SqlLobby};
    EnterRoomParams waiting;
    waiting.RoomOptions.MaxPlayers = 2;
    waiting.RoomOptions.CustomRoomProperties["C0"] = GetParam().roomClass;
    if (GetParam().shownInLobby) {
        waiting.RoomOptions.CustomRoomPropertiesForLobby = {"C0"};
    }
    waiting.Lobby = lobby;
    ASSERT_EQ(0,
              Await(*a, RealtimeOperation::CreateRoom, [&] { return a->realtime->OpCreateRoom(waiting); }));
    OpJoinRandomRoomParams join{2, GetParam().filter, lobby};
    const int32_t code =
        Await(*b, RealtimeOperation::JoinRandomRoom, [&] { return b->realtime->OpJoinRandomRoom(join); });
    EXPECT_EQ(GetParam().meets ? 0 : 32760, code);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, LobbyMatchTest,
    ::testing::Values(MatchCase{"Class1MeetsClass1", 1, "C0 == 1", true},
                      MatchCase{"Class1FilterMissesClass2", 2, "C0 == 1", false},
                      MatchCase{"Class2FilterMeetsClass3", 3, "C0 >= 2 AND C0 <= 3", true},
                      MatchCase{"Class2FilterMissesClass4", 4, "C0 >= 2 AND C0 <= 3", false},
                      MatchCase{"Class5FilterMeetsClass4", 4, "C0 >= 4 AND C0 <= 6", true},
                      MatchCase{"PropertyNotShownInTheLobby", 1, "C0 == 1", false, false}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

}  // namespace
