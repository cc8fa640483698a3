// Battles as the host settles them: begun only in a room the account is in, the enemy's rating the
// host's own read, and the result the room's members raise settled once, and only for the room the
// player's record names.
#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "LogLines.h"
#include "PhotonProto.txt.pb.h"
#include "frame/EnumInfo.h"

namespace sv = sparkduel::services;

namespace {

constexpr uint8_t kBattleResultCode = 5;  // ProtoBattleResult, the fifth battle message
constexpr int32_t kDraw = -1;

sv::PlayerOperation BeginBattle(const std::string& room, BATTLE_TYPE type, bool ai) {
    sv::PlayerOperation op;
    op.mutable_begin_battle()->set_room_name(room);
    op.mutable_begin_battle()->set_battle_type(static_cast<int32_t>(type));
    op.mutable_begin_battle()->set_ai_mode(ai);
    return op;
}

sv::PlayerOperation EndBattle() {
    sv::PlayerOperation op;
    op.mutable_end_battle();
    return op;
}

class BattleSettlementTest : public EconomyFixture {
protected:
    // A signed-in player with its relay connected and its document made.
    struct Fighter {
        std::unique_ptr<Player> player;
        Client client;
        int32_t actor() const { return player->realtime->LocalActorNumber(); }
    };

    Fighter Join(const std::string& name) {
        Fighter fighter{SignedIn(name), {}};
        fighter.client = ClientOf(*fighter.player);
        ConnectRelay(*fighter.player);
        return fighter;
    }

    // `first` makes the room, `second` (when given) joins it.
    void Meet(const std::string& room, Fighter& first, Fighter* second) {
        EnterRoomParams params;
        params.RoomName = room;
        params.RoomOptions.MaxPlayers = 2;
        params.RoomOptions.PlayerTtl = 60000;
        ASSERT_EQ(0, Await(*first.player, RealtimeOperation::CreateRoom,
                           [&] { return first.player->realtime->OpCreateRoom(params); }));
        if (second) {
            ASSERT_EQ(0, Await(*second->player, RealtimeOperation::JoinRoom,
                               [&] { return second->player->realtime->OpJoinRoom(params); }));
        }
    }

    void Raise(Fighter& fighter, int32_t win, int32_t lose) {
        ProtoBattleResult result;
        result.set_nwinuid(win);
        result.set_nloseuid(lose);
        const std::string bytes = result.SerializeAsString();
        ASSERT_TRUE(fighter.player->realtime->OpRaiseEvent(kBattleResultCode,
                                                           std::vector<uint8_t>(bytes.begin(), bytes.end()),
                                                           ToAllCached(), SendOptions{}));
    }

    // Waits until the fighter's stored battle has a result.
    bool Settled(Fighter& fighter, std::initializer_list<Player*> players) {
        return PumpUntil([&] { return Record(fighter.client).m_cBattle.m_eResult != BATTLE_RESULT::NONE; },
                         players);
    }
};

TEST_F(BattleSettlementTest, ARatingBattleIsSettledOnceWhenTheMembersResultsAgree) {
    Fighter a = Join("a");
    Fighter b = Join("b");
    SetUserData(a.client, {{"Rating", 1000}});
    SetUserData(b.client, {{"Rating", 1200}});
    Meet("duel", a, &b);
    ASSERT_EQ(sv::OK, Operate(a.client, BeginBattle("duel", BATTLE_TYPE::RATING, false)).return_code());
    ASSERT_EQ(sv::OK, Operate(b.client, BeginBattle("duel", BATTLE_TYPE::RATING, false)).return_code());
    // Each one's enemy is the other's stored rating, whatever a client would say.
    EXPECT_EQ(1200, Record(a.client).m_cBattle.m_nEnemyRating);
    EXPECT_EQ(1000, Record(b.client).m_cBattle.m_nEnemyRating);

    Raise(a, a.actor(), b.actor());
    Raise(b, a.actor(), b.actor());
    ASSERT_TRUE(Settled(a, {a.player.get(), b.player.get()}));
    ASSERT_TRUE(Settled(b, {a.player.get(), b.player.get()}));
    const PlayerRecord won = Record(a.client);
    const PlayerRecord lost = Record(b.client);
    EXPECT_EQ(BATTLE_RESULT::WIN, won.m_cBattle.m_eResult);
    EXPECT_EQ(1, won.m_nWin);
    EXPECT_GT(won.m_nRating, 1000);
    EXPECT_TRUE(won.m_cBattle.m_bBox);
    EXPECT_EQ(BATTLE_RESULT::LOSE, lost.m_cBattle.m_eResult);
    EXPECT_EQ(1, lost.m_nLose);
    EXPECT_LT(lost.m_nRating, 1200);

    // Raised again, by either or both: the battle stays settled as it was.
    const DocMap winner = Stored(a.client);
    const DocMap loser = Stored(b.client);
    Raise(a, a.actor(), b.actor());
    Raise(b, b.actor(), a.actor());
    Settle({a.player.get(), b.player.get()});
    EXPECT_EQ(winner, Stored(a.client));
    EXPECT_EQ(loser, Stored(b.client));

    const sv::Response ended = Operate(a.client, EndBattle());
    ASSERT_EQ(sv::OK, ended.return_code()) << ended.debug_message();
    EXPECT_EQ(static_cast<int32_t>(BATTLE_RESULT::WIN), ended.player_changes().outcome().result());
    EXPECT_EQ(won.m_nRating - 1000, ended.player_changes().outcome().rating_change());
}

TEST_F(BattleSettlementTest, ResultsThatDisagreeOrComeFromARoomTheRecordDoesNotNameChangeNothing) {
    Fighter a = Join("a");
    Fighter b = Join("b");
    EXPECT_EQ(sv::NOT_ALLOWED_IN_STATE,
              Operate(a.client, BeginBattle("duel", BATTLE_TYPE::RATING, false)).return_code());
    Meet("duel", a, &b);
    ASSERT_EQ(sv::OK, Operate(a.client, BeginBattle("duel", BATTLE_TYPE::RATING, false)).return_code());
    ASSERT_EQ(sv::OK, Operate(b.client, BeginBattle("duel", BATTLE_TYPE::RATING, false)).return_code());
    const DocMap first = Stored(a.client);
    const DocMap second = Stored(b.client);

    Raise(a, a.actor(), b.actor());
    Raise(b, b.actor(), a.actor());
    ASSERT_TRUE(PumpUntil([&] { return CountLines(log, "the two results of room duel disagree") == 1; },
                          {a.player.get(), b.player.get()}));

    // A room of its own, against no one: its record names the battle of "duel".
    ASSERT_EQ(0, Await(*a.player, RealtimeOperation::LeaveRoom,
                       [&] { return a.player->realtime->OpLeaveRoom(false); }));
    Meet("alone", a, nullptr);
    Raise(a, a.actor(), a.actor() + 1);
    ASSERT_TRUE(PumpUntil(
        [&] { return CountLines(log, "Economy: refused SettleBattle of " + a.client.UserPath()) == 1; },
        {a.player.get(), b.player.get()}));
    EXPECT_EQ(first, Stored(a.client));
    EXPECT_EQ(second, Stored(b.client));
}

TEST_F(BattleSettlementTest, OneMembersResultStandsOnceTheOtherIsGone) {
    Fighter a = Join("a");
    Fighter b = Join("b");
    Meet("duel", a, &b);
    ASSERT_EQ(sv::OK, Operate(a.client, BeginBattle("duel", BATTLE_TYPE::RATING, false)).return_code());
    ASSERT_EQ(sv::OK, Operate(b.client, BeginBattle("duel", BATTLE_TYPE::RATING, false)).return_code());
    const int32_t loser = b.actor();
    Raise(a, a.actor(), loser);
    Settle({a.player.get(), b.player.get()});
    EXPECT_EQ(BATTLE_RESULT::NONE, Record(a.client).m_cBattle.m_eResult);

    // Dropped, it stays an inactive member: its result is the loss the other raised.
    b.player->realtime->Disconnect();
    ASSERT_TRUE(Settled(a, {a.player.get()}));
    EXPECT_EQ(BATTLE_RESULT::WIN, Record(a.client).m_cBattle.m_eResult);
    EXPECT_EQ(BATTLE_RESULT::LOSE, Record(b.client).m_cBattle.m_eResult);
}

TEST_F(BattleSettlementTest, ALeftRatingBattleIsLostAndALeftFriendBattleMovesNothing) {
    const struct {
        const char* name;
        BATTLE_TYPE type;
        int32_t result;
        int64_t rating;
        int64_t losses;
    } cases[] = {
        {"a rating battle", BATTLE_TYPE::RATING, static_cast<int32_t>(BATTLE_RESULT::LOSE), 970, 1},
        {"a friend battle", BATTLE_TYPE::FRIEND, static_cast<int32_t>(BATTLE_RESULT::NONE), 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter a = Join(std::string("a-") + c.name);
        Fighter b = Join(std::string("b-") + c.name);
        SetUserData(a.client, {{"Rating", 1000}});
        SetUserData(b.client, {{"Rating", 1000}});
        const std::string room = std::string("left-") + EnumName(c.type);
        Meet(room, a, &b);
        ASSERT_EQ(sv::OK, Operate(a.client, BeginBattle(room, c.type, false)).return_code());
        // While the battle is on and the player in it, it cannot be ended for a loss or for nothing.
        EXPECT_EQ(c.type == BATTLE_TYPE::RATING ? sv::NOT_ALLOWED_IN_STATE : sv::OK,
                  Operate(a.client, EndBattle()).return_code());
        if (c.type == BATTLE_TYPE::FRIEND) {
            ASSERT_EQ(sv::OK, Operate(a.client, BeginBattle(room, c.type, false)).return_code());
        }
        ASSERT_EQ(0, Await(*a.player, RealtimeOperation::LeaveRoom,
                           [&] { return a.player->realtime->OpLeaveRoom(false); }));
        const sv::Response ended = Operate(a.client, EndBattle());
        ASSERT_EQ(sv::OK, ended.return_code()) << ended.debug_message();
        EXPECT_EQ(c.result, ended.player_changes().outcome().result());
        const PlayerRecord after = Record(a.client);
        EXPECT_EQ(c.rating, after.m_nRating);
        EXPECT_EQ(c.losses, after.m_nLose);
        EXPECT_EQ(0, after.m_cBattle.m_nStartTime) << "the record is ended";
    }
}

TEST_F(BattleSettlementTest, ABattleAgainstTheComputerIsSettledOnItsOneMembersResult) {
    Fighter a = Join("a");
    SetUserData(a.client, {{"Rating", 1300}});
    Meet("4242", a, nullptr);
    ASSERT_EQ(sv::OK, Operate(a.client, BeginBattle("4242", BATTLE_TYPE::RATING, true)).return_code());
    EXPECT_EQ(1300, Record(a.client).m_cBattle.m_nEnemyRating);
    Raise(a, kDraw, kDraw);
    ASSERT_TRUE(Settled(a, {a.player.get()}));
    const PlayerRecord drawn = Record(a.client);
    EXPECT_EQ(BATTLE_RESULT::DRAW, drawn.m_cBattle.m_eResult);
    EXPECT_EQ(1, drawn.m_nDraw);
    EXPECT_FALSE(drawn.m_cBattle.m_bBox);
}

}  // namespace
