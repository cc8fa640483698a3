// The relay against a real host on loopback: rooms, events, the cache, rejoin, the master client,
// closed rooms and lobby filters; and the relay alone on a clock of the test's, for its bounds.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include "ServicesFixture.h"
#include "platform/engine/LogCapture.h"
#include "server/relay/Relay.h"
#include "services.pb.h"

namespace {

// Tests the relay from two sides. The first half signs players in at a real host, connects them to
// the relay and then awaits the answer to each operation while the clients are pumped; there a
// dropped member's leave has to be seen before its place can be taken back. The second half hands
// envelopes straight to a Relay through RelayHarness, where return codes come back at once, events
// pile up per connection and time moves only when a test says so. Bounds that take minutes to
// refill are therefore tested there, mostly as tables of runs and their expected codes.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// One value serves as both times to live. With the default of 0 a member that drops is forgotten
// and an empty room ends; tests that need a rejoin pass 120000. Two places match a battle, so a
// third actor finds the room full.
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
        // The base brings up the host, so it has to run before anyone signs in; the relay
        // connection comes last because it is made as the signed-in account.
        ServicesFixture::SetUp();
        a = SignedIn("a");
        b = SignedIn("b");
        ConnectRelay(*a);
        ConnectRelay(*b);
    }

    // A makes the room and B joins it.
    void Meet(const std::string& name, int32_t playerTtl = 0) {
        // A's answer is awaited before B asks, since a join that came first would find no room and
        // get 32758.
        ASSERT_EQ(0, Await(*a, RealtimeOperation::CreateRoom,
                           [&] { return a->realtime->OpCreateRoom(Named(name, playerTtl)); }));
        // B passes no times to live of its own. The room keeps A's: the tests below let B back
        // into a room made with 120000.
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
    // Left at its defaults, which send to the others and not to the sender: B gets "smile" and A
    // must not.
    RaiseEventOptions others;
    Raise(*a, 11, "smile", others);
    ASSERT_TRUE(PumpUntil([&] { return b->RoomEvents().size() == 2; }, {a.get(), b.get()}));
    // B having both events does not show that nothing more is on its way to A, so both are pumped
    // on before A's list is compared as a whole.
    Settle({a.get(), b.get()});
    const std::string self = std::to_string(actorA);
    EXPECT_EQ(a->RoomEvents(), (std::vector<std::string>{"8:" + self + ":use"}));
    EXPECT_EQ(b->RoomEvents(), (std::vector<std::string>{"8:" + self + ":use", "11:" + self + ":smile"}));
}

TEST_F(RelayTest, AJoiningClientGetsTheCachedEventsInTheirOrderBeforeAnyNewOne) {
    ASSERT_EQ(0, Await(*a, RealtimeOperation::CreateRoom,
                       [&] { return a->realtime->OpCreateRoom(Named("cache")); }));
    Raise(*a, 1, "first");
    // The one event not to be cached sits between cached ones, so B's list shows both that it is
    // left out and that the order around the gap holds.
    Raise(*a, 2, "not kept", RaiseEventOptions{ReceiverGroup::All, EventCaching::DoNotCache});
    Raise(*a, 3, "second");
    Raise(*a, 4, "third");
    // A's echoes prove that the host has handled all four events before B asks to join; otherwise
    // some could reach B as live events and not from the cache.
    ASSERT_TRUE(PumpUntil([&] { return a->RoomEvents().size() == 4; }, {a.get()}));
    ASSERT_EQ(
        0, Await(*b, RealtimeOperation::JoinRoom, [&] { return b->realtime->OpJoinRoom(Named("cache")); }));
    // A raises as soon as it hears of B; B must still see the cache first.
    ASSERT_TRUE(
        PumpUntil([&] { return a->realtime->CurrentRoom()->PlayerCount() == 2; }, {a.get(), b.get()}));
    Raise(*a, 5, "new");
    // Four is three cached events and the new one; the uncached event went out before B was there.
    ASSERT_TRUE(PumpUntil([&] { return b->RoomEvents().size() == 4; }, {a.get(), b.get()}));
    const std::string s = std::to_string(a->realtime->LocalActorNumber());
    EXPECT_EQ(b->RoomEvents(), (std::vector<std::string>{"1:" + s + ":first", "3:" + s + ":second",
                                                         "4:" + s + ":third", "5:" + s + ":new"}));
}

TEST_F(RelayTest, JoinEventCarriesTheActorAndLeaveEventSaysWhoLeft) {
    Meet("faces");
    const int32_t actorB = b->realtime->LocalActorNumber();
    // A hears of its own arrival too, so the code alone is not enough: the sender must be B's
    // actor number.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return !a->events.empty() && a->events.back().Code == RealtimeEventCode::Join &&
                   a->events.back().Sender == actorB;
        },
        {a.get(), b.get()}));
    EXPECT_EQ(2, a->realtime->CurrentRoom()->PlayerCount());
    ASSERT_EQ(0, Await(*b, RealtimeOperation::LeaveRoom, [&] { return b->realtime->OpLeaveRoom(false); }));
    // The leave is sent to those who stay, so B's answer may arrive before A has heard of it.
    ASSERT_TRUE(
        PumpUntil([&] { return a->events.back().Code == RealtimeEventCode::Leave; }, {a.get(), b.get()}));
    EXPECT_EQ(a->events.back().Sender, actorB);
    EXPECT_EQ(1, a->realtime->CurrentRoom()->PlayerCount());
}

TEST_F(RelayTest, RefusedJoinsAnswerTheirCodes) {
    // A friend room of the same number: the second creation is refused.
    ASSERT_EQ(0, Await(*a, RealtimeOperation::CreateRoom,
                       [&] { return a->realtime->OpCreateRoom(Named("4321")); }));
    // 32766 says the name is taken. The 32758 below says there is no such room, 32764 that it is
    // closed and 32765 that it is full.
    EXPECT_EQ(32766, Await(*b, RealtimeOperation::CreateRoom,
                           [&] { return b->realtime->OpCreateRoom(Named("4321")); }));
    EXPECT_EQ(32758,
              Await(*b, RealtimeOperation::JoinRoom, [&] { return b->realtime->OpJoinRoom(Named("9999")); }));
    // SetIsOpen itself gives nothing to check, so the lambda returns true and the verdict is read
    // from the SetProperties response.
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
    // C and B now hold both places of 1234, so A, once out of its own room, must be told that it
    // is full.
    ASSERT_EQ(0,
              Await(*b, RealtimeOperation::JoinRoom, [&] { return b->realtime->OpJoinRoom(Named("1234")); }));
    ASSERT_EQ(0, Await(*a, RealtimeOperation::LeaveRoom, [&] { return a->realtime->OpLeaveRoom(false); }));
    EXPECT_EQ(32765,
              Await(*a, RealtimeOperation::JoinRoom, [&] { return a->realtime->OpJoinRoom(Named("1234")); }));
}

// Both members set the options at a match's end, as the game does; only the master's go.
TEST_F(RelayTest, OnlyTheMasterClientsChangesGoAndTheMasterMovesWhenItLeaves) {
    Meet("options");
    const int32_t actorA = a->realtime->LocalActorNumber();
    const int32_t actorB = b->realtime->LocalActorNumber();
    ASSERT_TRUE(
        PumpUntil([&] { return a->realtime->CurrentRoom()->PlayerCount() == 2; }, {a.get(), b.get()}));
    EXPECT_EQ(actorA, a->realtime->CurrentRoom()->MasterClientId());
    EXPECT_EQ(actorA, b->realtime->CurrentRoom()->MasterClientId());

    // B is not the master: the call changes B's own copy of the room and sends nothing.
    b->realtime->CurrentRoom()->SetMaxPlayers(3);
    EXPECT_EQ(3, b->realtime->CurrentRoom()->MaxPlayers()) << "the local view changes";
    // A's accepted change also serves as a marker. Once B sees the new PlayerTtl it has taken over
    // the room's options as the host holds them, so its local 3 must have gone back to 2.
    ASSERT_EQ(0, Await(*a, RealtimeOperation::SetProperties, [&] {
                  a->realtime->CurrentRoom()->SetPlayerTtl(120000);
                  return true;
              }));
    ASSERT_TRUE(
        PumpUntil([&] { return b->realtime->CurrentRoom()->PlayerTtl() == 120000; }, {a.get(), b.get()}));
    EXPECT_EQ(2, b->realtime->CurrentRoom()->MaxPlayers()) << "B's change never reached the room";
    // -9999 is what LastCode gives when no response of that operation has come.
    EXPECT_EQ(-9999, b->LastCode(RealtimeOperation::SetProperties)) << "nothing sent, nothing refused";

    ASSERT_EQ(0, Await(*a, RealtimeOperation::LeaveRoom, [&] { return a->realtime->OpLeaveRoom(false); }));
    // A is gone and no longer pumped. B learns of its new role from the host, and the change after
    // it must now be accepted.
    ASSERT_TRUE(PumpUntil([&] { return b->realtime->CurrentRoom()->MasterClientId() == actorB; }, {b.get()}));
    EXPECT_EQ(0, Await(*b, RealtimeOperation::SetProperties, [&] {
                  b->realtime->CurrentRoom()->SetIsVisible(false);
                  return true;
              }));
}

// A battle room closed by its master: opening it again is refused, a stranger stays out, and a member
// whose connection dropped still comes back.
TEST_F(RelayTest, AClosedBattleRoomTakesNoThirdActorEvenAfterAReopenAttempt) {
    // The time to live is what makes the later rejoin possible: B's place is held for two minutes
    // after its connection drops.
    Meet("battle", 120000);
    ASSERT_EQ(0, Await(*a, RealtimeOperation::SetProperties, [&] {
                  a->realtime->CurrentRoom()->SetIsOpen(false);
                  return true;
              }));
    // Closing goes one way. Even the master, who was allowed to close the room, gets -3 for
    // opening it again.
    EXPECT_EQ(-3, Await(*a, RealtimeOperation::SetProperties, [&] {
        a->realtime->CurrentRoom()->SetIsOpen(true);
        return true;
    }));
    auto c = SignedIn("c");
    ConnectRelay(*c);
    EXPECT_EQ(32764, Await(*c, RealtimeOperation::JoinRoom,
                           [&] { return c->realtime->OpJoinRoom(Named("battle")); }));

    b->realtime->Disconnect();
    // B's rejoin has to wait for this event; while the old connection still counts, the relay
    // answers 32746.
    ASSERT_TRUE(PumpUntil(
        [&] { return !a->events.empty() && a->events.back().Code == RealtimeEventCode::Leave; }, {a.get()}));
    auto b2 = SameAccount(*b);
    ConnectRelay(*b2);
    EXPECT_EQ(0,
              Await(*b2, RealtimeOperation::JoinRoom, [&] { return b2->realtime->OpRejoinRoom("battle"); }));
    // Asked again after the rejoin, since letting a member back in must not open the room for C.
    EXPECT_EQ(32764, Await(*c, RealtimeOperation::JoinRoom,
                           [&] { return c->realtime->OpJoinRoom(Named("battle")); }));
}

TEST_F(RelayTest, TheGamesTimesToLiveAreTakenAndForeverIsRefusedSayingTheBound) {
    ASSERT_EQ(0, Await(*a, RealtimeOperation::CreateRoom,
                       [&] { return a->realtime->OpCreateRoom(Named("kept", 120000)); }));
    EXPECT_EQ(-2, Await(*a, RealtimeOperation::SetProperties, [&] {
        a->realtime->CurrentRoom()->SetEmptyRoomTtl(-1);
        return true;
    }));
    // The whole text is compared because it has to tell the caller the value, the range and that
    // -1 gets no special treatment.
    EXPECT_EQ(
        a->responses.back().DebugMessage,
        "room options: an empty-room time to live of -1 ms is not from 0 to this host's bound of 300000 "
        "ms (-1, forever, is over every bound)");
    // One millisecond over the bound of 300000, and over it at creation this time, not by a later
    // change.
    EXPECT_EQ(-2, Await(*b, RealtimeOperation::CreateRoom,
                        [&] { return b->realtime->OpCreateRoom(Named("forever", 300001)); }));
}

// A host started with its own bounds passes them to its relay.
class RelayOfTightHostTest : public RelayTest {
protected:
    // Set in the constructor, which GoogleTest runs before SetUp, where the host is started with
    // these options.
    RelayOfTightHostTest() { hostOptions.relayLimits.roomsPerConnection = 1; }
};

TEST_F(RelayOfTightHostTest, TheHostsOptionsBoundItsRelay) {
    // The 60 s keep the empty room alive after A has left. It still counts as A's one room, so the
    // second creation gets -8.
    ASSERT_EQ(0, Await(*a, RealtimeOperation::CreateRoom,
                       [&] { return a->realtime->OpCreateRoom(Named("first", 60000)); }));
    ASSERT_EQ(0, Await(*a, RealtimeOperation::LeaveRoom, [&] { return a->realtime->OpLeaveRoom(false); }));
    EXPECT_EQ(-8, Await(*a, RealtimeOperation::CreateRoom,
                        [&] { return a->realtime->OpCreateRoom(Named("second")); }));
}

TEST_F(RelayTest, RejoinIsForTheSameUserOnlyAndWaitsForTheOldConnectionToGo) {
    Meet("battle", 120000);
    Raise(*a, 1, "fighter a");
    Raise(*b, 1, "fighter b");
    // Both events have to be in the host's hands before the disconnect, or the replay checked at
    // the end could fall short.
    ASSERT_TRUE(PumpUntil([&] { return a->RoomEvents().size() == 2; }, {a.get(), b.get()}));

    // Another device of A's account while A's first connection still counts: 32746.
    auto a2 = SameAccount(*a);
    ConnectRelay(*a2);
    // The right account is not enough: while the first connection is in the room the actor is
    // active, and the answer is 32746. The same call succeeds further down once that connection is
    // gone.
    EXPECT_EQ(32746,
              Await(*a2, RealtimeOperation::JoinRoom, [&] { return a2->realtime->OpRejoinRoom("battle"); }));

    // A stranger cannot take A's place.
    auto c = SignedIn("c");
    ConnectRelay(*c);
    // Any refusal will do here; what counts is that C does not get in under another account's
    // actor.
    EXPECT_NE(0, Await(*c, RealtimeOperation::JoinRoom, [&] { return c->realtime->OpRejoinRoom("battle"); }));

    // Once A's connection is gone, A comes back as the same actor with the whole battle.
    const int32_t actorA = a->realtime->LocalActorNumber();
    a->realtime->Disconnect();
    ASSERT_TRUE(PumpUntil(
        [&] { return !b->events.empty() && b->events.back().Code == RealtimeEventCode::Leave; }, {b.get()}));
    EXPECT_EQ(0,
              Await(*a2, RealtimeOperation::JoinRoom, [&] { return a2->realtime->OpRejoinRoom("battle"); }));
    // Keeping the number matters because the cached events are stamped with it: the game can tell
    // its own from the other's.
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
    // For three seconds A is serviced once in about 300 ms, so the host measures a long round trip
    // to it. ENet derives its resend timeouts from that measurement, which makes this the hard
    // case for noticing a dead peer in time.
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
    // Attempt 0 is the first ask and the ten retries follow it, eleven in all, and the loop ends
    // at the first that succeeds.
    for (int attempt = 0; attempt <= kRetries && code != 0; ++attempt) {
        code = Await(*a2, RealtimeOperation::JoinRoom, [&] { return a2->realtime->OpRejoinRoom("battle"); });
        const auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // B's events go to everyone in the room, so the host keeps having something to send to A
        // that is never acknowledged. Both live clients are serviced as well, so that neither is
        // taken for dead during the wait.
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
    // B stays in the room on purpose: the room still exists, so the refusal below is about the
    // forgotten actor, 32748, and not about a missing room, 32758.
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
    // True means just that the attempt has begun. The refusal comes from the relay afterwards and
    // shows as a state and a cause.
    ASSERT_TRUE(b->realtime->ConnectToRegionMaster("asia"));
    ASSERT_TRUE(PumpUntil([&] { return b->realtime->State() == ClientState::Disconnected; }, {b.get()}));
    EXPECT_EQ(DisconnectCause::InvalidAuthentication, b->realtime->DisconnectedCause());

    ASSERT_EQ(0, Await(*a, RealtimeOperation::CreateRoom,
                       [&] { return a->realtime->OpCreateRoom(Named("mine")); }));
    ASSERT_EQ(1u, a->realtime->CurrentRoom()->Players().size());
    // The id the relay hands out for A is the account it signed in with.
    EXPECT_EQ(a->accountId(), a->realtime->CurrentRoom()->Players()[0].UserId);
}

TEST_F(RelayTest, ClientsOfAnotherVersionNeverShareARoom) {
    ASSERT_EQ(
        0, Await(*a, RealtimeOperation::CreateRoom, [&] { return a->realtime->OpCreateRoom(Named("v1")); }));
    b->realtime->Disconnect();
    b->realtime->SetAppVersion("2.0.0");
    ConnectRelay(*b);
    // The room is there, but to a client of version 2.0.0 the answer is the one for a name that
    // does not exist.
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
    // The port is left at 0, so the bind takes any free one and enet_socket_get_address reads back
    // which.
    enet_address_set_host(&address, "127.0.0.1");
    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ASSERT_EQ(0, enet_socket_bind(socket, &address));
    ASSERT_EQ(0, enet_socket_get_address(socket, &address));
    enet_socket_destroy(socket);
    ServiceEndpoint nowhere = Endpoint();
    nowhere.port = address.port;
    RealtimeClient lost(*a->auth, nowhere);
    std::vector<ClientState> states;
    // Set before connecting, so that the first change of state is recorded too.
    lost.StateChanged = [&](ClientState state) { states.push_back(state); };
    ASSERT_TRUE(lost.ConnectToRegionMaster("asia"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            lost.Service();
            return lost.State() == ClientState::Disconnected;
        },
        {}));
    EXPECT_EQ(DisconnectCause::ExceptionOnConnect, lost.DisconnectedCause());
    // The exact list shows that the client never claimed a connected state on its way to failing.
    EXPECT_EQ(states,
              (std::vector<ClientState>{ClientState::ConnectingToMasterServer, ClientState::Disconnected}));
}

TEST_F(RelayTest, TheClientOwnDisconnectIsItsCause) {
    a->realtime->Disconnect(DisconnectCause::DisconnectByClientLogic);
    // A disconnect of the client's own takes effect within the call; nothing is pumped before the
    // state is read.
    EXPECT_EQ(ClientState::Disconnected, a->realtime->State());
    EXPECT_EQ(DisconnectCause::DisconnectByClientLogic, a->realtime->DisconnectedCause());
    // Raising an event while disconnected returns false to the caller and does not queue it for
    // later.
    EXPECT_FALSE(a->realtime->OpRaiseEvent(1, Bytes("x"), ToAllCached(), SendOptions{}));
}

struct MatchCase {
    const char* name;
    // An int64_t because the filter compares integers with integers; a string here would make
    // these comparisons false.
    int64_t roomClass;
    const char* filter;
    bool meets;
    // Rows may leave this out; the last case is the one that sets it to false.
    bool shownInLobby = true;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

// ServicesFixture already is a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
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
        // A property that is not listed here stays out of the filter's sight, and a comparison
        // with an unknown property is false.
        waiting.RoomOptions.CustomRoomPropertiesForLobby = {"C0"};
    }
    waiting.Lobby = lobby;
    ASSERT_EQ(0,
              Await(*a, RealtimeOperation::CreateRoom, [&] { return a->realtime->OpCreateRoom(waiting); }));
    OpJoinRandomRoomParams join{2, GetParam().filter, lobby};
    const int32_t code =
        Await(*b, RealtimeOperation::JoinRandomRoom, [&] { return b->realtime->OpJoinRandomRoom(join); });
    // 32760 says that no room matched. This join does not ask for a room to be created instead, so
    // a miss has to show as that code.
    EXPECT_EQ(GetParam().meets ? 0 : 32760, code);
}

// The ranges include both ends: "C0 >= 2 AND C0 <= 3" takes a room of class 3 and refuses one of
// class 4. In the last row the class fits the filter, but the room does not show it, so there is
// no match.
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

namespace {

namespace sv = sparkduel::services;

// The relay alone, on a clock the test moves, with an outbox that keeps the events it delivers:
// a bound's fault shows here without a network in between.
class RelayHarness : public Relay::Outbox {
public:
    // The harness passes itself as the outbox, so whatever the relay sends during a request has
    // reached Deliver by the time a test looks. "asia" is the one region it knows.
    explicit RelayHarness(RelayLimits limits = {}) : relay(*this, {"asia"}, limits) {}

    void Deliver(uint64_t connection, const std::string& bytes) override {
        sv::Envelope envelope;
        ASSERT_TRUE(envelope.ParseFromString(bytes));
        delivered[connection].push_back(envelope.event());
    }
    // The relay alone holds no event, so it answers nothing late.
    void AnswerLater(uint64_t, uint32_t, const sv::Response&, const char*) override { ADD_FAILURE(); }

    // Connection `id`, signed in as `account`, entered into the relay.
    void Enter(uint64_t id, const std::string& account) {
        // The connection number serves as the port, so connections differ in address but share the
        // host 10.0.0.1. Bounds counted by address are therefore shared by everyone a test enters,
        // while bounds by account follow `account`.
        sessions[id] = ClientSession{id, "10.0.0.1:" + std::to_string(id), account, "session-" + account};
        sv::Envelope request;
        request.mutable_relay_connect()->set_app_id("sparkduel");
        request.mutable_relay_connect()->set_app_version("1.0.0");
        request.mutable_relay_connect()->set_region("asia");
        // A connection has to pass this before its room requests; tests that call Enter rely on it
        // having succeeded.
        ASSERT_EQ(0, Ask(id, request).return_code());
    }
    sv::Response Ask(uint64_t id, const sv::Envelope& request) {
        // An id that was never entered throws from at(). If the relay gives no answer, an empty
        // Response stands in, and its return code reads as 0.
        return relay.Handle(sessions.at(id), request, now).value_or(sv::Response());
    }
    // By default both times to live are 0, so the room ends when its last member leaves.
    int32_t Create(uint64_t id, const std::string& name, const sv::RoomOptions& options = Options(0, 0)) {
        sv::Envelope request;
        request.mutable_create_room()->set_room_name(name);
        *request.mutable_create_room()->mutable_options() = options;
        return Ask(id, request).return_code();
    }
    int32_t Join(uint64_t id, const std::string& name, bool rejoin = false) {
        sv::Envelope request;
        request.mutable_join_room()->set_room_name(name);
        request.mutable_join_room()->set_rejoin(rejoin);
        return Ask(id, request).return_code();
    }
    // The code is 0 both when a waiting room was found and when a new one was made, so callers
    // cannot tell the two apart by it.
    int32_t JoinRandomOrCreate(uint64_t id, const std::string& lobby, const std::string& createName) {
        sv::Envelope request;
        sv::JoinRandomRoom* join = request.mutable_join_random_room();
        join->mutable_lobby()->set_name(lobby);
        join->set_expected_max_players(2);
        join->set_create_if_none(true);
        join->set_create_room_name(createName);
        *join->mutable_create_options() = Options(0, 0);
        return Ask(id, request).return_code();
    }
    int32_t Leave(uint64_t id) {
        sv::Envelope request;
        request.mutable_leave_room();
        return Ask(id, request).return_code();
    }
    int32_t Raise(uint64_t id, const std::string& content, bool cached = true) {
        sv::Envelope request;
        request.mutable_raise_event()->set_code(1);
        request.mutable_raise_event()->set_content(content);
        request.mutable_raise_event()->set_receivers(sv::RECEIVERS_ALL);
        request.mutable_raise_event()->set_add_to_room_cache(cached);
        return Ask(id, request).return_code();
    }
    int32_t Change(uint64_t id, const sv::SetRoomOptions& changes) {
        sv::Envelope request;
        *request.mutable_set_room_options() = changes;
        return Ask(id, request).return_code();
    }
    // A dropped connection, as opposed to Leave: the relay may hold the actor's place for the
    // room's PlayerTtl.
    void Close(uint64_t id) { relay.OnClosed(id, now); }
    void Wait(int64_t ms) {
        // Time jumps in one step and the relay is ticked once at the end, so whatever fell due in
        // between is handled at the new time.
        now += ms;
        relay.Tick(now);
    }
    // The last event delivered to `id`.
    const sv::Event& LastEvent(uint64_t id) { return delivered.at(id).back(); }

    static sv::RoomOptions Options(int32_t playerTtl, int32_t emptyTtl) {
        sv::RoomOptions options;
        options.set_max_players(2);
        options.set_player_ttl_ms(playerTtl);
        options.set_empty_room_ttl_ms(emptyTtl);
        return options;
    }

    Relay relay;
    // Milliseconds, handed to each relay call in place of a real clock. Tests move it through
    // Wait, so requests without a Wait between them happen at the same instant.
    int64_t now = 1'000'000;
    std::map<uint64_t, ClientSession> sessions;
    // Grows for as long as the harness lives and is never cleared, so tests look at the last event
    // or compare sizes before and after. An event appended later can move the earlier ones, so a
    // reference to one should not be kept across requests.
    std::map<uint64_t, std::vector<sv::Event>> delivered;
};

std::vector<int32_t> Times(int n, int32_t code) {
    return std::vector<int32_t>(static_cast<size_t>(n), code);
}

// Lets the expected codes be written as runs: Times(3, kOk) + Times(5, kInvalid) is a list of
// eight. The left side is a copy, so neither operand changes.
std::vector<int32_t> operator+(std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A run of attempts from connection 1 (account "a") beside room 4242 of connection 2 (account "b"),
// with the code of each: the game's values pass, the one over a bound is refused with its code, and
// time gives the bound back where it is a rate.
struct BoundCase {
    const char* name;
    // Gives back the codes in the order of its attempts, and the list is compared as a whole; an
    // attempt more or less fails like a wrong code.
    std::function<std::vector<int32_t>(RelayHarness&)> run;
    std::vector<int32_t> codes;
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

class RelayBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(RelayBound, RefusesTheOnePastItsBoundWithItsCode) {
    RelayHarness h;
    h.Enter(1, "a");
    h.Enter(2, "b");
    // The two minutes and the second place matter: connection 1 can join 4242 and leave it again
    // and again while connection 2 stays inside.
    ASSERT_EQ(0, h.Create(2, "4242", RelayHarness::Options(120000, 120000)));
    EXPECT_EQ(GetParam().codes, GetParam().run(h));
}

constexpr int32_t kOk = sv::OK;
constexpr int32_t kInvalid = sv::INVALID_OPERATION;
constexpr int32_t kRateLimited = sv::RATE_LIMITED;
constexpr int32_t kLimitReached = sv::LIMIT_REACHED;
constexpr int32_t kNoRoom = sv::GAME_DOES_NOT_EXIST;

// Makes a room and leaves it; the creation's code.
int32_t Made(RelayHarness& h, const std::string& name,
             const sv::RoomOptions& options = RelayHarness::Options(0, 0)) {
    const int32_t code = h.Create(1, name, options);
    // Connection 1 has to be out of the room before its next attempt; a refused creation has put
    // it nowhere, so there is nothing to leave.
    if (code == kOk) {
        h.Leave(1);
    }
    return code;
}

int32_t Joined(RelayHarness& h, const std::string& name) {
    const int32_t code = h.Join(1, name);
    if (code == kOk) {
        h.Leave(1);
    }
    return code;
}

sv::SetRoomOptions Ttls(std::optional<int32_t> player, std::optional<int32_t> empty) {
    sv::SetRoomOptions changes;
    // An absent value leaves the field unset, which is different from 0: that one is a time to
    // live in its own right and means that nothing is held.
    if (player) {
        changes.set_player_ttl_ms(*player);
    }
    if (empty) {
        changes.set_empty_room_ttl_ms(*empty);
    }
    return changes;
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, RelayBound,
    ::testing::Values(BoundCase{"TimesToLiveAtCreation",
                                [](RelayHarness& h) {
                                    std::vector<int32_t> codes;
                                    // The range is 0 to 300000 with both ends allowed. Either
                                    // value outside it is enough for a refusal, so each is tried
                                    // with a valid partner, and the last pair breaks both ends at
                                    // once.
                                    for (auto [player, empty] :
                                         std::vector<std::pair<int32_t, int32_t>>{{0, 0},
                                                                                  {120000, 120000},
                                                                                  {300000, 300000},
                                                                                  {300001, 0},
                                                                                  {0, 300001},
                                                                                  {-1, 0},
                                                                                  {0, -1},
                                                                                  {-1, INT32_MAX}}) {
                                        codes.push_back(Made(h, "", RelayHarness::Options(player, empty)));
                                    }
                                    return codes;
                                },
                                Times(3, kOk) + Times(5, kInvalid)},
                      BoundCase{"TimesToLiveInRoomOptions",
                                [](RelayHarness& h) {
                                    // Create and not Made: the connection must still be in the
                                    // room, as its master, for the changes to be judged by their
                                    // values.
                                    h.Create(1, "");
                                    // A braced list is evaluated from left to right, so the
                                    // changes run in the order written and line up with the codes.
                                    return std::vector<int32_t>{
                                        h.Change(1, Ttls(120000, 120000)), h.Change(1, Ttls(0, 0)),
                                        h.Change(1, Ttls(300001, {})),     h.Change(1, Ttls({}, 300001)),
                                        h.Change(1, Ttls(-1, {})),         h.Change(1, Ttls({}, -1))};
                                },
                                Times(2, kOk) + Times(4, kInvalid)},
                      BoundCase{"LiveRoomsOneConnectionMade",
                                [](RelayHarness& h) {
                                    std::vector<int32_t> codes;
                                    for (int i = 0; i < 9; ++i) {
                                        // The rooms outlive the leave by 120 s, so they add up
                                        // although nobody is in them: eight are live and the ninth
                                        // is refused.
                                        codes.push_back(Made(h, "", RelayHarness::Options(0, 120000)));
                                    }
                                    // All eight were left at the same instant, so one jump of
                                    // 120000 ms ends them together and gives the whole bound back.
                                    h.Wait(120000);  // and they end
                                    codes.push_back(Made(h, ""));
                                    return codes;
                                },
                                Times(8, kOk) + Times(1, kLimitReached) + Times(1, kOk)},
                      BoundCase{"JoinsByNamePerAccount",
                                [](RelayHarness& h) {
                                    std::vector<int32_t> codes;
                                    // Thirty joins at one instant use up the burst, and the 31st
                                    // is refused although the room is there and has a place. The
                                    // 2000 ms that follow earn one more join.
                                    for (int i = 0; i < 31; ++i) {
                                        codes.push_back(Joined(h, "4242"));
                                    }
                                    h.Wait(2000);
                                    codes.push_back(Joined(h, "4242"));
                                    return codes;
                                },
                                Times(30, kOk) + Times(1, kRateLimited) + Times(1, kOk)},
                      BoundCase{"NamesOfNoRoomPerAccount",
                                [](RelayHarness& h) {
                                    std::vector<int32_t> codes;
                                    for (int i = 0; i < 10; ++i) {
                                        codes.push_back(Joined(h, std::to_string(i)));
                                    }
                                    // Refused before the name is looked up: a room that is there answers the
                                    // same.
                                    codes.push_back(Joined(h, "4242"));
                                    // A creation by name is held to the same bound; if it were
                                    // not, its "already exists" would give away what the join no
                                    // longer tells.
                                    codes.push_back(Made(h, "4242"));
                                    // One name in 30 s comes back, and it is spent here on a room
                                    // that exists, so the join goes through.
                                    h.Wait(30000);
                                    codes.push_back(Joined(h, "4242"));
                                    return codes;
                                },
                                Times(10, kNoRoom) + Times(2, kRateLimited) + Times(1, kOk)},
                      BoundCase{"RoomsOfTheClientsNaming",
                                [](RelayHarness& h) {
                                    std::vector<int32_t> codes{Made(h, "4242")};  // taken: costs nothing
                                    for (int i = 0; i < 11; ++i) {
                                        // The numbers 0 to 9 use up the ten creations and 10 is
                                        // refused. The taken name before them was answered without
                                        // a charge, or the refusal would have come one earlier.
                                        codes.push_back(Made(h, std::to_string(i)));
                                    }
                                    h.Wait(30000);
                                    codes.push_back(Made(h, "11"));
                                    return codes;
                                },
                                Times(1, sv::GAME_ID_ALREADY_EXISTS) + Times(10, kOk) +
                                    Times(1, kRateLimited) + Times(1, kOk)},
                      BoundCase{"ControlCharactersInNames",
                                [](RelayHarness& h) {
                                    // Both bytes of c2 85 lie above the ASCII control range, yet
                                    // together they are a control character in UTF-8, so looking
                                    // at low bytes would not do. The last name has bytes above
                                    // ASCII too and is accepted. The lobby's name is held to the
                                    // same rule as a room's.
                                    return std::vector<int32_t>{
                                        Made(h, "42\n42"),         Made(h, "\x1b[2J"),
                                        Made(h, "42\x7f"),         Made(h, "42\xc2\x85"),
                                        Joined(h, "42\t"),         h.JoinRandomOrCreate(1, "lobby\r", ""),
                                        Made(h, "\xeb\xb0\xa9 42")};
                                },
                                Times(6, kInvalid) + Times(1, kOk)}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

// However one account asks for room numbers, it learns of no friend room by guessing: past ten
// names of no room it gets one more every 30 s, so the 9 999 numbers take days.
struct GuessCase {
    const char* name;
    // The code of one guess at `number` from connection 1, and whether it found the room.
    std::function<std::pair<int32_t, bool>(RelayHarness&, const std::string& number)> guess;
};

void PrintTo(const GuessCase& c, std::ostream* os) {
    *os << c.name;
}

class RelayGuess : public ::testing::TestWithParam<GuessCase> {};

TEST_P(RelayGuess, TenThousandGuessedNumbersFromOneAccountFindNoFriendRoom) {
    RelayHarness h;
    h.Enter(1, "guesser");
    h.Enter(2, "friend");
    ASSERT_EQ(0, h.Create(2, "4242"));
    constexpr int kGuesses = 10000;
    constexpr int64_t kApartMs = 100;
    int lookedUp = 0;
    for (int i = 0; i < kGuesses; ++i) {
        // The numbers run from 1 to 9999 and then start again, so the friend's 4242 is among the
        // guesses.
        const auto [code, found] = GetParam().guess(h, std::to_string(i % 9999 + 1));
        ASSERT_FALSE(found) << "guess " << i;
        // A rate-limited answer says nothing about the name; any other code means that the relay
        // did look.
        lookedUp += code == kRateLimited ? 0 : 1;
        h.Wait(kApartMs);
    }
    // Ten at once, then one in 30 s: 10000 guesses 100 ms apart take 1000 s, which earns 33 more.
    // With one to spare for rounding that makes 44 looked up out of 10000.
    EXPECT_LE(lookedUp, 10 + kGuesses * kApartMs / 30000 + 1);
}

// The three ways give a room away by different codes. A join finds it by succeeding, while both
// kinds of creation find it by being told that the name is taken.
INSTANTIATE_TEST_SUITE_P(
    Ways, RelayGuess,
    ::testing::Values(GuessCase{"JoinsByName",
                                [](RelayHarness& h, const std::string& number) {
                                    const int32_t code = Joined(h, number);
                                    return std::pair{code, code == kOk};
                                }},
                      GuessCase{"CreationsByName",
                                [](RelayHarness& h, const std::string& number) {
                                    const int32_t code = Made(h, number);
                                    return std::pair{code, code == sv::GAME_ID_ALREADY_EXISTS};
                                }},
                      GuessCase{"RandomJoinsCreatingByName",
                                [](RelayHarness& h, const std::string& number) {
                                    const int32_t code = h.JoinRandomOrCreate(1, "guesses", number);
                                    // The guess has made a room or entered one, and the connection
                                    // must be out again before its next try.
                                    if (code == kOk) {
                                        h.Leave(1);
                                    }
                                    return std::pair{code, code == sv::GAME_ID_ALREADY_EXISTS};
                                }}),
    [](const ::testing::TestParamInfo<GuessCase>& info) { return std::string(info.param.name); });

// New guests are cheap: an address that makes one account after another to guess with is held to
// its own bound, whichever account guesses.
TEST(RelayGuessByAddress, ManyNewAccountsOfOneAddressFindNoFriendRoomEither) {
    RelayHarness h;
    h.Enter(1, "friend");
    // Made by connection 1, which is why the guessers' connections start at 2.
    ASSERT_EQ(0, h.Create(1, "4242"));
    constexpr int kAccounts = 1000;
    // Ten is what one account may spend before its own bound stops it, so the refusals counted
    // here come from the bound on the shared address.
    constexpr int kGuessesEach = 10;
    constexpr int64_t kApartMs = 10;
    int lookedUp = 0;
    int number = 1;
    for (uint64_t account = 2; account < 2 + kAccounts; ++account) {
        h.Enter(account, "guesser" + std::to_string(account));
        for (int i = 0; i < kGuessesEach; ++i, ++number) {
            const int32_t code = h.Join(account, std::to_string(number % 9999 + 1));
            ASSERT_NE(kOk, code) << "guess " << number;
            lookedUp += code == kRateLimited ? 0 : 1;
            h.Wait(kApartMs);
        }
    }
    // Thirty at once and then one in 10 s: 10000 guesses 10 ms apart last 100 s and earn ten more.
    // With one to spare, 41 is the limit, however many accounts take part.
    EXPECT_LE(lookedUp, 30 + kAccounts * kGuessesEach * kApartMs / 10000 + 1);
}

// A friend room made past numbers others hold, a friend battle with a rejoin that waits for the old
// connection, and a run of rating battles: nothing of it meets a bound.
TEST(RelayBounds, TheGamesOwnUseIsNeverRefused) {
    RelayHarness h;
    // Others hold the first 21 numbers.
    for (uint64_t taker = 10; taker < 13; ++taker) {
        h.Enter(taker, "taker" + std::to_string(taker));
        for (int i = 0; i < 7; ++i) {
            // Seven rooms each stay below the eight a connection may have alive. Taker 10 holds 1
            // to 7, taker 11 holds 8 to 14 and taker 12 holds 15 to 21, and the 120 s keep the
            // empty rooms there while the maker tries their numbers.
            ASSERT_EQ(0, h.Create(taker, std::to_string((taker - 10) * 7 + i + 1),
                                  RelayHarness::Options(0, 120000)));
            ASSERT_EQ(0, h.Leave(taker));
        }
    }
    h.Enter(1, "maker");
    h.Enter(2, "friend");
    for (int number = 1; number <= 21; ++number) {
        // Twenty-one refusals in a row are more than the ten names an account may use up, so this
        // passes only because a taken name costs nothing.
        ASSERT_EQ(sv::GAME_ID_ALREADY_EXISTS, h.Create(1, std::to_string(number))) << number;
    }
    ASSERT_EQ(0, h.Create(1, "22"));
    ASSERT_EQ(0, h.Join(2, "22"));
    sv::SetRoomOptions close;
    close.set_is_open(false);
    close.set_is_visible(false);
    ASSERT_EQ(0, h.Change(1, close));
    // Given before the friend drops, so that the relay holds its place for the rejoin.
    ASSERT_EQ(0, h.Change(1, Ttls(120000, 120000)));

    // The friend's game restarts while its old connection still counts: ten tries a second apart.
    h.Enter(3, "friend");
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Ten tries must all get this answer. A rate limit in its place would keep the friend out
        // just when its old connection finally goes.
        ASSERT_EQ(sv::JOIN_FAILED_FOUND_ACTIVE_JOINER, h.Join(3, "22", true)) << attempt;
        h.Wait(1000);
    }
    h.Close(2);
    ASSERT_EQ(0, h.Join(3, "22", true));
    // What the game resets at a battle's end. Closing a room that is closed already is accepted;
    // only opening it again is refused.
    sv::SetRoomOptions reset = Ttls(0, 0);
    reset.set_max_players(0);
    reset.set_is_open(false);
    reset.set_is_visible(false);
    ASSERT_EQ(0, h.Change(1, reset));
    ASSERT_EQ(0, h.Leave(1));
    ASSERT_EQ(0, h.Leave(3));

    // The clock stands still for the whole loop, so fifty battles in no time have to pass without
    // any refill. Both players leave each time, which ends the room before the next round.
    for (int battle = 0; battle < 50; ++battle) {
        ASSERT_EQ(0, h.JoinRandomOrCreate(1, "customSqlLobby", "")) << battle;
        ASSERT_EQ(0, h.JoinRandomOrCreate(3, "customSqlLobby", "")) << battle;
        ASSERT_EQ(0, h.Leave(1));
        ASSERT_EQ(0, h.Leave(3));
    }
}

// The attack on a battle room: the member who did not make it opens it with three places.
TEST(RelayMaster, OnlyTheMasterChangesTheRoomAndEveryEventNamesTheMaster) {
    RelayHarness h;
    h.Enter(1, "a");
    h.Enter(2, "b");
    ASSERT_EQ(0, h.Create(1, "battle", RelayHarness::Options(120000, 120000)));
    ASSERT_EQ(0, h.Join(2, "battle"));
    ASSERT_TRUE(h.LastEvent(1).has_actor_joined());
    // B's arrival names the master as well, so a client can take it from the event and need not
    // work it out.
    EXPECT_EQ(1, h.LastEvent(1).actor_joined().master_actor_number());

    sv::SetRoomOptions open;
    open.set_is_open(true);
    open.set_max_players(3);
    // Counted before the refused change, because the check is that A's list does not grow by it.
    const size_t heardByA = h.delivered[1].size();
    EXPECT_EQ(sv::NOT_PERMITTED, h.Change(2, open));
    EXPECT_EQ(heardByA, h.delivered[1].size()) << "a refused change tells nobody anything";
    h.Enter(3, "c");
    // GAME_FULL also shows that no part of B's change was applied: with three places C would have
    // got in.
    EXPECT_EQ(sv::GAME_FULL, h.Join(3, "battle")) << "still two places";

    sv::SetRoomOptions close;
    close.set_is_open(false);
    ASSERT_EQ(0, h.Change(1, close));
    ASSERT_TRUE(h.LastEvent(2).has_room_options_changed());
    EXPECT_FALSE(h.LastEvent(2).room_options_changed().room().is_open());
    EXPECT_EQ(1, h.LastEvent(2).room_options_changed().room().master_actor_number());

    // A's connection drops: B is the master, and A back on a new connection is not.
    h.Close(1);
    ASSERT_TRUE(h.LastEvent(2).has_actor_left());
    EXPECT_EQ(2, h.LastEvent(2).actor_left().master_actor_number());
    // B's first change as master. It sets the times to live to 0 while A's place is being held,
    // and A's rejoin below still succeeds.
    EXPECT_EQ(0, h.Change(2, Ttls(0, 0)));
    h.Enter(4, "a");
    sv::Envelope rejoin;
    rejoin.mutable_join_room()->set_room_name("battle");
    rejoin.mutable_join_room()->set_rejoin(true);
    // Ask is used directly because Join gives back just the code, and the room in the answer is
    // needed to see whom it names as master.
    const sv::Response back = h.Ask(4, rejoin);
    ASSERT_EQ(0, back.return_code());
    EXPECT_EQ(2, back.room().master_actor_number());
    // Having made the room does not bring the role back: A keeps its actor but not its rights over
    // the options.
    EXPECT_EQ(sv::NOT_PERMITTED, h.Change(4, close));
    // The same player was told GAME_FULL before. Now the room is closed, and that is the reason
    // given.
    EXPECT_EQ(sv::GAME_CLOSED, h.Join(3, "battle"));
}

// Every room's cache together stops at the host's bound, counted as the memory the caches hold; the
// refusals are told in the log once until a room's cache ends.
TEST(RelayCache, TheEventCachesOfAllRoomsStopAtTheHostsBound) {
    LogCapture log;
    RelayLimits limits;
    limits.cacheMemoryBytes = 1024 * 1024;
    RelayHarness h(limits);
    // At 8 KiB each, no more than 128 such events fit into 1 MiB, and fewer in practice if the
    // relay counts what it needs to keep them.
    const std::string event(8 * 1024, 'e');
    // Rooms of one player each keep events until the next would pass the bound, until a new room is
    // refused too.
    size_t kept = 0;
    uint64_t id = 0;
    int32_t created = kOk;
    while (created == kOk) {
        // Ends the test if creations are never refused, where the loop would otherwise run for
        // ever.
        ASSERT_LT(++id, 64u);
        h.Enter(id, "player" + std::to_string(id));
        created = h.Create(id, "room" + std::to_string(id));
        // When a large event no longer fits, a new room still may, so the outer loop goes on until
        // even a creation is refused. The last `id` is then a connection that is entered but has
        // no room.
        while (created == kOk && h.Raise(id, event) == kOk) {
            ++kept;
        }
    }
    EXPECT_EQ(kLimitReached, created);
    // Payload alone must pass nine tenths of the bound, which takes at least 116 of the 128
    // events; a relay that refused too early would fail here.
    EXPECT_GT(kept * event.size(), limits.cacheMemoryBytes * 9 / 10) << "the bound is used";
    EXPECT_LE(h.relay.stats().cacheMemoryBytes, limits.cacheMemoryBytes);
    for (uint64_t room = 1; room < id; ++room) {
        // The bound is shared: the first room is refused as the last one is, though it holds no
        // more than its own events.
        EXPECT_EQ(kLimitReached, h.Raise(room, event));
        EXPECT_EQ(kOk, h.Raise(room, event, false)) << "an event not kept still goes";
    }
    const auto told = [&] {
        auto lines = log.Messages(LogLevel::Warning);
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("event caches hold") != std::string::npos;
        });
    };
    // Many refusals have gone by, in several rooms, and they have left a single line.
    EXPECT_EQ(1, told());

    // The first room ends with its cache: room for a new one, and a line again when the bound is met.
    ASSERT_EQ(kOk, h.Leave(1));
    // The connection whose creation ended the loop above gets its room now, as the memory of the
    // first room's cache is free again.
    ASSERT_EQ(kOk, h.Create(id, "again"));
    // Fills the freed memory until the first refusal, which is the one that has to be told again.
    while (h.Raise(id, event) == kOk) {
    }
    EXPECT_EQ(2, told());
    EXPECT_LE(h.relay.stats().cacheMemoryBytes, limits.cacheMemoryBytes);
}

}  // namespace
