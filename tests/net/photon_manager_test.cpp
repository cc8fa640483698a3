// Matching, friend rooms and rejoin through a real services host on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>

#include "PhotonFixture.h"
#include "account/UserManager.h"
#include "battle/BattleManager.h"
#include "frame/GameManager.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "platform/engine/Application.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/services/AuthClient.h"
#include "platform/services/RealtimeClient.h"
#include "tables/TableManager.h"

namespace {

// The name becomes the suffix of the generated test, so it has to be unique and made of letters,
// digits and underscores.
struct FilterCase {
    const char* name;
    int32_t nClass;
    const char* filter;
};

// GoogleTest finds this overload through the argument's type and prints the case name in place of
// raw bytes when a test fails.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

class LobbyFilterOfClass : public ::testing::TestWithParam<FilterCase> {};

// The filter is compared as an exact string, so a change in spacing or in the order of the
// conditions fails here too.
TEST_P(LobbyFilterOfClass, MeetsTheNeighbouringClasses) {
    EXPECT_EQ(PhotonManager::MakeSqlLobbyFilter(GetParam().nClass), GetParam().filter);
}

// Class 1 meets only itself, and so class 2 has no lower neighbour and starts its range at 2. From
// class 3 on the range is one class either way, so 20 gives 19 to 21.
INSTANTIATE_TEST_SUITE_P(Classes, LobbyFilterOfClass,
                         ::testing::Values(FilterCase{"class1_only_itself", 1, "C0 == 1"},
                                           FilterCase{"class2_up_to_3", 2, "C0 >= 2 AND C0 <= 3"},
                                           FilterCase{"class3_from_2_to_4", 3, "C0 >= 2 AND C0 <= 4"},
                                           FilterCase{"class4_from_3_to_5", 4, "C0 >= 3 AND C0 <= 5"},
                                           FilterCase{"class20_from_19_to_21", 20, "C0 >= 19 AND C0 <= 21"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bounds are in seconds and inclusive; the wait may fall anywhere between them.
struct TimerCase {
    const char* name;
    int32_t nClass;
    float fMin;
    float fMax;
};

void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

// PhotonFixture already brings in the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring in a second one.
class ComputerOpponentTimer : public PhotonFixture, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(ComputerOpponentTimer, TakesOverAloneInTheRoomAfterTheTimeOfTheClass) {
    const TimerCase& c = GetParam();
    SetUser(c.nClass);
    photon.Matching();
    EXPECT_TRUE(screens.matchingShown);
    // The limit stays negative until a wait has been chosen. The clock is read only after that, so
    // time spent before then is not counted as waiting.
    ASSERT_TRUE(FramesUntil([&] { return photon.GetAIMatchTimeMax() >= 0.0f; }));
    EXPECT_GE(photon.GetAIMatchTimeMax(), c.fMin);
    EXPECT_LE(photon.GetAIMatchTimeMax(), c.fMax);
    const float started = Time::time();
    ASSERT_TRUE(FramesUntil([&] { return InRoom() && !Room()->IsOpen(); }));
    const float waited = Time::time() - started;
    EXPECT_GE(waited, c.fMin);
    // Game time moves in whole frames, so the room may close slightly after the limit. For class 1
    // that allows 5 seconds up to 6 seconds plus two frames.
    EXPECT_LE(waited, c.fMax + 2 * kFrameTime);
    EXPECT_TRUE(BattleManager::Instance().GetAIMode());
    // The room is hidden as well as closed, so that matching players do not find a room the
    // computer has taken.
    EXPECT_FALSE(Room()->IsVisible());
    EXPECT_EQ(photon.GetAIMatchTime(), -1.0f) << "the timer is off once the match is made";
}

INSTANTIATE_TEST_SUITE_P(Classes, ComputerOpponentTimer,
                         ::testing::Values(TimerCase{"class1_5_to_6_s", 1, 5.0f, 6.0f},
                                           TimerCase{"class2_7_to_8_s", 2, 7.0f, 8.0f},
                                           TimerCase{"class3_7_to_10_s", 3, 7.0f, 10.0f},
                                           TimerCase{"class4_8_to_11_s", 4, 8.0f, 11.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

using PhotonManagerTest = PhotonFixture;

// Follows a computer match beyond the closing of the room, through loading and into the running
// battle.
TEST_F(PhotonManagerTest, AComputerMatchLoadsTheBattleAgainstTheHostsComputer) {
    SetUser(1);
    photon.Matching();
    BattleManager& battle = BattleManager::Instance();
    ASSERT_TRUE(FramesUntil([&] { return InRoom() && !Room()->IsOpen(); }));
    paced = true;
    ASSERT_TRUE(FramesUntil([&] { return battle.GetBattleState() != BATTLE_STATE::NONE; }))
        << "this client's fighter and the host's computer came through the room and were dispatched";
    // InRoom is tested first because the room is read only while there is one. The value is in
    // milliseconds, so a dropped player keeps the place for two minutes.
    ASSERT_TRUE(FramesUntil([&] { return InRoom() && Room()->PlayerTtl() == 120000; }))
        << "the loaded battle keeps a dropped player";
    EXPECT_EQ(Room()->EmptyRoomTtl(), 120000);
    Frame();
    EXPECT_EQ(battle.GetPlayer().GetUID(), photon.GetMyUID());
    EXPECT_NE(battle.GetEnemy().GetUID(), photon.GetMyUID());
    EXPECT_FALSE(battle.GetCore().PlaysAI()) << "the host plays the computer";
    // Keeps the battle running for a while, so that a start timer left on would take the client
    // out of the room or show a message.
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    EXPECT_TRUE(InRoom()) << "a started battle has no start timeout";
    EXPECT_TRUE(ShownMessages().empty());
}

// A room of one leaves no place for a rival, yet the battle still counts as type RATING, with the
// computer mode on.
TEST_F(PhotonManagerTest, TheTutorialBattleIsAgainstTheComputerAloneInARoomOfOne) {
    SetUser(4, true);
    photon.StartTutorialBattle();
    EXPECT_TRUE(screens.matchingShown);
    ASSERT_TRUE(FramesUntil([&] { return InRoom() && !Room()->IsOpen(); }));
    EXPECT_EQ(Room()->MaxPlayers(), 1);
    EXPECT_TRUE(BattleManager::Instance().GetAIMode());
    EXPECT_EQ(BattleManager::Instance().GetBattleType(), BATTLE_TYPE::RATING);
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    EXPECT_TRUE(InRoom()) << "the tutorial has no battle start timeout";
    EXPECT_TRUE(ShownMessages().empty());
}

// The rival joins but never raises a fighter, so the match is made while the battle cannot load.
// Class 4 has the longest computer timer of the tested classes, which gives the rival time to join
// first.
TEST_F(PhotonManagerTest, AHumanMatchHoldsAgainstCancelAndEndsWithoutABattleAfterFiveSeconds) {
    SetUser(4);
    photon.Matching();
    ASSERT_TRUE(FramesUntil([&] { return InRoom(); }));
    auto rival = Other("rival");
    OpJoinRandomRoomParams join;
    join.ExpectedMaxPlayers = 2;
    // Narrower than the game's own filter for class 4, which also takes 3 and 5. The join succeeds
    // only if the room carries C0 as exactly 4.
    join.SqlLobbyFilter = "C0 == 4";
    join.TypedLobby = {"customSqlLobby", LobbyType::SqlLobby};
    ASSERT_EQ(Await(*rival, RealtimeOperation::JoinRandomRoom,
                    [&] { return rival->realtime->OpJoinRandomRoom(join); }),
              0)
        << "the room is in the SQL lobby with its class";
    ASSERT_TRUE(FramesUntil([&] { return !Room()->IsOpen(); }, {rival.get()}));
    EXPECT_FALSE(BattleManager::Instance().GetAIMode());
    // Recorded room events begin with the event type and the sender's number, each followed by a
    // colon. Matching on that prefix leaves the content of the fighter out of the check.
    const std::string fighter = std::to_string(static_cast<int>(PhotonDataType::ProtoBattleUser)) + ":" +
                                std::to_string(photon.GetMyUID()) + ":";
    ASSERT_TRUE(FramesUntil(
        [&] {
            auto events = rival->RoomEvents();
            return std::any_of(events.begin(), events.end(),
                               [&](const std::string& e) { return e.starts_with(fighter); });
        },
        {rival.get()}));

    // Sent after the rival has seen this client's fighter, so the match is already under way on
    // both sides.
    photon.MatchingCancel();
    Frame({rival.get()});
    EXPECT_TRUE(InRoom()) << "a cancel after the match is made does nothing";
    EXPECT_TRUE(screens.matchingShown);

    // With no fighter from the rival the client leaves by itself, shows text 140 and closes the
    // matching popup.
    ASSERT_TRUE(FramesUntil([&] { return !InRoom(); }, {rival.get()}));
    EXPECT_GE(Time::time(), 5.0f);
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TableManager::Instance().GetText(140)});
    EXPECT_FALSE(screens.matchingShown);
}

// A rejoin raises another join event in the room. It must not be taken for a new opponent, which
// would run the making of the match a second time.
TEST_F(PhotonManagerTest, ARivalWhoRejoinsTheRunningBattleDoesNotMakeTheMatchAgain) {
    SetUser(1);
    photon.Matching();
    ASSERT_TRUE(FramesUntil([&] { return InRoom(); }));
    auto rival = Other("rival");
    OpJoinRandomRoomParams join;
    join.ExpectedMaxPlayers = 2;
    join.SqlLobbyFilter = PhotonManager::MakeSqlLobbyFilter(1);
    join.TypedLobby = {"customSqlLobby", LobbyType::SqlLobby};
    ASSERT_EQ(Await(*rival, RealtimeOperation::JoinRandomRoom,
                    [&] { return rival->realtime->OpJoinRandomRoom(join); }),
              0);
    ASSERT_TRUE(FramesUntil([&] { return !Room()->IsOpen(); }, {rival.get()}));
    // Starts the battle directly, without fighters. The wait that follows looks at the rival's own
    // copy of the room, so the longer time to live has reached the other side before the rival
    // leaves.
    photon.BattleStart();
    ASSERT_TRUE(
        FramesUntil([&] { return rival->realtime->CurrentRoom()->PlayerTtl() == 120000; }, {rival.get()}));

    const std::string name = photon.GetRoomName();
    // Passing true leaves the player inactive in the room with the place kept, which is what
    // allows the rejoin by name below.
    ASSERT_EQ(Await(*rival, RealtimeOperation::LeaveRoom, [&] { return rival->realtime->OpLeaveRoom(true); }),
              0);
    ASSERT_EQ(Await(*rival, RealtimeOperation::JoinRoom, [&] { return rival->realtime->OpRejoinRoom(name); }),
              0);
    ASSERT_TRUE(FramesUntil([&] { return log.Count("이벤트 EventCode: Event 255") == 3; }, {rival.get()}))
        << "this client's own join, the rival's and its rejoin";
    // Three join events arrive, but the line for handling one is logged once, so neither the count
    // of events nor the rejoin repeats the match.
    EXPECT_EQ(log.Count("OnEventReceived Join"), 1);
    EXPECT_EQ(log.Count("이벤트 EventCode: Event 254"), 1) << "the rival's leave";
    EXPECT_EQ(log.Count("EventCode.Leave"), 1);
    EXPECT_TRUE(InRoom());
}

// Reset has to give up the player's place as well as the connection, although the started battle
// would otherwise keep that place for two minutes.
TEST_F(PhotonManagerTest, AfterResetTheBattleRoomTakesNoRejoin) {
    SetUser(1);
    photon.Matching();
    ASSERT_TRUE(FramesUntil([&] { return InRoom(); }));
    photon.BattleStart();
    const std::string name = photon.GetRoomName();
    // The host has the room's new time to live once its echo of another change comes back.
    ASSERT_TRUE(FramesUntil([&] { return log.Count("응답 OperationCode: OperationResponse 252") == 2; }));
    // The room and the log are checked with no frame in between, so Reset must finish the
    // disconnect before it returns.
    photon.Reset();
    EXPECT_FALSE(InRoom());
    EXPECT_EQ(log.Count("상태 ClientState: Disconnected"), 1);

    // A second client with the same account and app version as the game's own, so that neither of
    // them explains the refusal.
    auto again = SameAccount(*me);
    again->realtime->SetAppVersion(Application::version());
    ConnectRelay(*again);
    EXPECT_NE(Await(*again, RealtimeOperation::JoinRoom, [&] { return again->realtime->OpRejoinRoom(name); }),
              0)
        << "the room was left for good";
    EXPECT_TRUE(ShownMessages().empty()) << "the game's own disconnect is silent";
}

TEST_F(PhotonManagerTest, ALostConnectionSaysSo) {
    SetUser(1);
    photon.Matching();
    ASSERT_TRUE(FramesUntil([&] { return InRoom(); }));
    // The host goes away under a client that is in a room. Unlike the disconnect made by Reset,
    // this one has to show a message, text 141, and only once.
    RestartHost();
    ASSERT_TRUE(FramesUntil([&] { return !ShownMessages().empty(); }));
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TableManager::Instance().GetText(141)});
    EXPECT_EQ(log.Count("상태 ClientState: Disconnected"), 1);
}

TEST_F(PhotonManagerTest, AFriendWhoJoinsTheMadeRoomCompletesTheMatch) {
    photon.MakeFriendRoom();
    ASSERT_TRUE(FramesUntil([&] { return !screens.madeRooms.empty(); }));
    // The room's name is its number in plain decimal, from 1 to 9999, and the screen must be given
    // the same name the client reports.
    const int number = std::stoi(screens.madeRooms[0]);
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 9999);
    EXPECT_EQ(screens.madeRooms[0], photon.GetRoomName());

    auto a_friend = Other("friend");
    EnterRoomParams params;
    params.RoomName = screens.madeRooms[0];
    ASSERT_EQ(
        Await(*a_friend, RealtimeOperation::JoinRoom, [&] { return a_friend->realtime->OpJoinRoom(params); }),
        0);
    ASSERT_TRUE(FramesUntil([&] { return !Room()->IsOpen(); }, {a_friend.get()}));
    EXPECT_EQ(screens.escMain, 1);
    EXPECT_EQ(BattleManager::Instance().GetBattleType(), BATTLE_TYPE::FRIEND);
}

// One client stands for the many players whose rooms hold the numbers: its host lets one connection,
// account and address make that many.
class PhotonManagerCrowdTest : public PhotonFixture {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the raised limits are in place
    // by then. Each limit has to cover one room for each number drawn.
    PhotonManagerCrowdTest() {
        hostOptions.relayLimits.roomsPerConnection = PhotonManager::m_nMakeRoomCountMax;
        hostOptions.relayLimits.roomEntryLimit = {1, PhotonManager::m_nMakeRoomCountMax};
        hostOptions.relayLimits.failedJoinLimit = {1, PhotonManager::m_nMakeRoomCountMax};
        hostOptions.relayLimits.failedJoinAddressLimit = {1, PhotonManager::m_nMakeRoomCountMax};
    }
};

TEST_F(PhotonManagerCrowdTest, FiftyOneTakenRoomNumbersGiveUpMakingAFriendRoom) {
    // The numbers the shared generator will draw next are taken by rooms that outlive their maker.
    constexpr uint64_t kSeed = 4711;
    Random::InitState(kSeed);
    // A set, because the generator may draw a number twice. Creating the same room again would be
    // refused and would end the test.
    std::set<std::string> numbers;
    for (int i = 0; i < PhotonManager::m_nMakeRoomCountMax; ++i) {
        // The call and its range must match what MakeFriendRoom draws with, otherwise the reserved
        // numbers would not be the ones it tries.
        numbers.insert(std::to_string(Random::RangeInclusive(1, 9999)));
    }
    auto taker = Other("taker");
    for (const std::string& number : numbers) {
        EnterRoomParams params;
        params.RoomName = number;
        params.RoomOptions.MaxPlayers = 2;
        // Keeps the room alive for 60 seconds after its maker has left. A client is in one room at
        // a time, so the taker has to leave each room before making the next.
        params.RoomOptions.EmptyRoomTtl = 60000;
        ASSERT_EQ(Await(*taker, RealtimeOperation::CreateRoom,
                        [&] { return taker->realtime->OpCreateRoom(params); }),
                  0);
        ASSERT_EQ(
            Await(*taker, RealtimeOperation::LeaveRoom, [&] { return taker->realtime->OpLeaveRoom(false); }),
            0);
    }

    // The same seed replays the same sequence, so each number drawn above comes up again and its
    // room is already there. Any other draw from the shared generator in between would shift the
    // sequence.
    Random::InitState(kSeed);
    photon.MakeFriendRoom();
    ASSERT_TRUE(FramesUntil([&] { return screens.escMake > 0; }));
    // Giving up must leave no trace of a room: no number reaches the screen, and text 114 is shown
    // once rather than after each refusal.
    EXPECT_EQ(photon.GetMakeRoomCount(), 51);
    EXPECT_FALSE(InRoom());
    EXPECT_TRUE(screens.madeRooms.empty());
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TableManager::Instance().GetText(114)});
}

// Nothing makes room 5151 here. The refused join shows text 115 and must also end the connection,
// not leave the client waiting on the host.
TEST_F(PhotonManagerTest, JoiningAFriendRoomThatIsNotThereShowsTheRefusal) {
    photon.JoinFriendRoom("5151");
    ASSERT_TRUE(FramesUntil([&] { return !ShownMessages().empty(); }));
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TableManager::Instance().GetText(115)});
    EXPECT_EQ(photon.GetClient()->State(), ClientState::Disconnected);
}

// bBack says whether the client gets back into the room, and nRetries is the exact retry count
// expected at the end.
struct ReJoinCase {
    const char* name;
    int nOldLeavesAfter;  // refusals before the old connection goes; -1: it stays
    bool bBack;
    int nRetries;
};

void PrintTo(const ReJoinCase& c, std::ostream* os) {
    *os << c.name;
}

class ReJoin : public PhotonFixture, public ::testing::WithParamInterface<ReJoinCase> {};

// The host refuses a rejoin while the old connection still holds the account's place, so the
// client has to try again. It either gets in once the old connection leaves or gives up and
// returns to the lobby.
TEST_P(ReJoin, RetriesWhileTheOldConnectionStillCounts) {
    const ReJoinCase& c = GetParam();
    // The same account, still in the room on its old connection.
    auto old = SameAccount(*me);
    old->realtime->SetAppVersion(Application::version());
    ConnectRelay(*old);
    EnterRoomParams params;
    params.RoomName = "808";
    params.RoomOptions.MaxPlayers = 2;
    params.RoomOptions.PlayerTtl = 120000;
    ASSERT_EQ(Await(*old, RealtimeOperation::CreateRoom, [&] { return old->realtime->OpCreateRoom(params); }),
              0);

    BattleManager& battle = BattleManager::Instance();
    // The scene must differ from LOBBY before the rejoin starts, because the loop below takes a
    // change to LOBBY as the sign that the client gave up.
    GameManager::Instance().ChangeGameScene(GAME_SCENE::BATTLE);
    photon.ReJoinRoom("808", 1234, BATTLE_TYPE::RATING, false);
    EXPECT_TRUE(battle.GetReJoin());
    bool left = false;
    ASSERT_TRUE(FramesUntil(
        [&] {
            // With nOldLeavesAfter at 3 the old connection leaves when the count reaches 3, and
            // the next try succeeds with the count still at 3. A value of -1 matches no count, so
            // the old connection stays and the retries run to 10.
            if (!left && photon.GetReJoinCount() == c.nOldLeavesAfter) {
                // Taken by the host before the next try goes: two connections keep no order
                // between them, and the host serves them from more than one socket.
                left = Await(*old, RealtimeOperation::LeaveRoom,
                             [&] { return old->realtime->OpLeaveRoom(true); }) == 0;
            }
            // Stops on either outcome; the checks below then decide whether it was the expected
            // one.
            return InRoom() || GameManager::Instance().GetGameScene() == GAME_SCENE::LOBBY;
        },
        {old.get()}));
    EXPECT_EQ(InRoom(), c.bBack);
    EXPECT_EQ(photon.GetReJoinCount(), c.nRetries);
    // A refused rejoin ends the battle; the host counts the loss (tests/account, tests/server).
    EXPECT_EQ(GameManager::Instance().GetGameScene() == GAME_SCENE::LOBBY, !c.bBack);
    if (c.bBack) {
        EXPECT_EQ(photon.GetRoomName(), "808");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReJoin,
    ::testing::Values(ReJoinCase{"old_connection_stays_ten_retries_then_lobby", -1, false, 10},
                      ReJoinCase{"old_connection_goes_after_three_refusals", 3, true, 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct PauseCase {
    const char* name;
    GAME_SCENE eScene;
    bool bCancels;
};

void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.name;
}

class Pause : public PhotonFixture, public ::testing::WithParamInterface<PauseCase> {};

// Matching is started in both scenes, so only the scene differs when the pause arrives. In the
// lobby the client leaves the room and the popup closes; in a battle both must stay as they are.
TEST_P(Pause, CancelsOnlyMatchingInTheLobby) {
    GameManager::Instance().ChangeGameScene(GetParam().eScene);
    photon.Matching();
    ASSERT_TRUE(FramesUntil([&] { return InRoom(); }));
    photon.OnApplicationPause(true);
    // The effects of the pause are given one frame before they are checked.
    Frame();
    EXPECT_EQ(InRoom(), !GetParam().bCancels);
    EXPECT_EQ(screens.matchingShown, !GetParam().bCancels);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Pause,
                         ::testing::Values(PauseCase{"matching_popup_in_the_lobby", GAME_SCENE::LOBBY, true},
                                           PauseCase{"in_a_battle", GAME_SCENE::BATTLE, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No sign-in is made on this client, so matching cannot get a connection, and the player is told
// with text 141, as for a lost one.
TEST_F(PhotonManagerTest, MatchingWithoutASignedInAccountSaysTheConnectionIsLost) {
    AuthClient signedOut(Endpoint(), Dir() / "nobody.credential");
    photon.Init(signedOut);
    photon.Matching();
    Frame();
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TableManager::Instance().GetText(141)});
    // signedOut is a local object, so photon is given the fixture's own client again before it is
    // destroyed at the end of the test.
    photon.Init(*me->auth);
}

}  // namespace
