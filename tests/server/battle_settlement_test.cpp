// Battles as the host settles them: begun only in a room the account is in, the enemy's rating the
// host's own read, and the result the host's replica of the battle reached settled once, and only
// for the room the player's record names; the clients' results are proposals.
#include <gtest/gtest.h>

#include "BattleRoomFixture.h"
#include "LogLines.h"
#include "PhotonProto.txt.pb.h"
#include "battle/BattleSimulator.h"
#include "frame/EnumInfo.h"

namespace sv = sparkduel::services;

namespace {

class BattleSettlementTest : public BattleRoomFixture {
protected:
    // Sends a result over the fighter's own connection, as a client proposes one. The winner and
    // loser are given as actor numbers and nothing here checks them, so a test may send the true
    // result, its reverse, or one of a battle that was never fought.
    void Raise(Fighter& fighter, int32_t win, int32_t lose) {
        ProtoBattleResult result;
        result.set_nwinuid(win);
        result.set_nloseuid(lose);
        RaiseMessage(fighter, result);
    }
};

TEST_F(BattleSettlementTest, ARatingBattleIsSettledOnceByTheHostsResult) {
    Fighter a = Join("a");
    Fighter b = Join("b");
    // The ratings are stored before the battle begins and differ on purpose: a record that took
    // its own player's rating for the enemy's would show 1000 for a where 1200 is expected.
    SetUserData(a.client, {{"Rating", 1000}});
    SetUserData(b.client, {{"Rating", 1200}});
    Meet("duel", a, &b);
    StartBattle("duel", BATTLE_TYPE::RATING, {&a, &b}, 7);
    // Each one's enemy is the other's stored rating, whatever a client would say.
    EXPECT_EQ(1200, Record(a.client).m_cBattle.m_nEnemyRating);
    EXPECT_EQ(1000, Record(b.client).m_cBattle.m_nEnemyRating);

    ASSERT_TRUE(PlayToTheEnd({&a, &b}));
    ASSERT_TRUE(Settled(a, {&a, &b}));
    ASSERT_TRUE(Settled(b, {&a, &b}));
    // Each bot reaches its result on its own. They must differ before one can be called the
    // winner, since the lines below look only at a's result to choose.
    ASSERT_NE(a.bot->Result(), b.bot->Result());
    Fighter& winner = a.bot->Result() == BATTLE_RESULT::WIN ? a : b;
    Fighter& loser = &winner == &a ? b : a;
    // Who wins is left to the play, so the starting rating is picked by the same test as the
    // winner: 1000 if a won, 1200 if b did.
    const int32_t winnerBefore = &winner == &a ? 1000 : 1200;
    const int32_t loserBefore = &winner == &a ? 1200 : 1000;
    const PlayerRecord won = Record(winner.client);
    const PlayerRecord lost = Record(loser.client);
    EXPECT_EQ(BATTLE_RESULT::WIN, won.m_cBattle.m_eResult);
    EXPECT_EQ(1, won.m_nWin);
    // Only the direction of the change is checked here; its exact size is compared with the
    // outcome that EndBattle reports at the end.
    EXPECT_GT(won.m_nRating, winnerBefore);
    EXPECT_TRUE(won.m_cBattle.m_bBox);
    EXPECT_EQ(BATTLE_RESULT::LOSE, lost.m_cBattle.m_eResult);
    EXPECT_EQ(1, lost.m_nLose);
    EXPECT_LT(lost.m_nRating, loserBefore);
    // Settling is logged for each player and not for each battle, so one battle of two players
    // gives one line for each of the two paths.
    EXPECT_EQ(1u,
              CountLines(log, "Economy: settled the battle of room duel for " + winner.client.UserPath()));
    EXPECT_EQ(1u, CountLines(log, "Economy: settled the battle of room duel for " + loser.client.UserPath()));

    // Proposed again, the host's result or its reverse: the battle stays settled as it was.
    const DocMap winnerStored = Stored(winner.client);
    const DocMap loserStored = Stored(loser.client);
    Raise(a, winner.actor(), loser.actor());
    Raise(b, loser.actor(), winner.actor());
    // Two results are raised and the wait ends on one logged refusal. Waiting for it means the
    // host has dealt with a late result before the documents are compared.
    ASSERT_TRUE(PumpUntil([&] { return CountLines(log, "raise event refused (-14)") == 1; },
                          {a.player.get(), b.player.get()}));
    EXPECT_EQ(winnerStored, Stored(winner.client));
    EXPECT_EQ(loserStored, Stored(loser.client));

    // Ending a settled battle reports what was settled and settles nothing further. Had the winner
    // gone from 1000 to 1030, the reported change would have to be 30.
    const sv::Response ended = Operate(winner.client, EndBattle());
    ASSERT_EQ(sv::OK, ended.return_code()) << ended.debug_message();
    EXPECT_EQ(static_cast<int32_t>(BATTLE_RESULT::WIN), ended.player_changes().outcome().result());
    EXPECT_EQ(won.m_nRating - winnerBefore, ended.player_changes().outcome().rating_change());
}

TEST_F(BattleSettlementTest, ResultsOfNoBattleOrOfARoomTheRecordDoesNotNameChangeNothing) {
    Fighter a = Join("a");
    Fighter b = Join("b");
    // Asked before Meet, while a is in no room called duel. The same request is accepted just
    // after Meet, so the room is what makes the difference.
    EXPECT_EQ(sv::NOT_ALLOWED_IN_STATE,
              Operate(a.client, BeginBattle("duel", BATTLE_TYPE::RATING, false)).return_code());
    Meet("duel", a, &b);
    ASSERT_EQ(sv::OK, Operate(a.client, BeginBattle("duel", BATTLE_TYPE::RATING, false)).return_code());
    ASSERT_EQ(sv::OK, Operate(b.client, BeginBattle("duel", BATTLE_TYPE::RATING, false)).return_code());
    // Taken after both battles are begun, so the comparisons below show only what the raised
    // results do and not what beginning a battle writes.
    const DocMap first = Stored(a.client);
    const DocMap second = Stored(b.client);

    // Both clients agree on a result of a battle that was never fought: it settles nothing.
    Raise(a, a.actor(), b.actor());
    Raise(b, a.actor(), b.actor());
    // Gives the host time to receive both messages; without it the documents could be unchanged
    // merely because nothing had arrived yet.
    Settle({a.player.get(), b.player.get()});
    EXPECT_EQ(first, Stored(a.client));
    EXPECT_EQ(second, Stored(b.client));

    // A battle of its own against the computer, fought to its end: the record names "duel".
    ASSERT_EQ(0, Await(*a.player, RealtimeOperation::LeaveRoom,
                       [&] { return a.player->realtime->OpLeaveRoom(false); }));
    // No BeginBattle is asked for this room, which is why the record still names the earlier one
    // when the host comes to settle.
    Meet("alone", a, nullptr);
    MakeBot(a, true, 3);
    a.bot->Announce(StoreFighter(a, BattleSimulator(tables(), 3).MakeUser(a.actor())));
    // The earlier snapshot is not used again: this one is taken after StoreFighter, so whatever
    // that leaves in the document does not count as a change.
    const DocMap fighter = Stored(a.client);
    ASSERT_TRUE(PlayToTheEnd({&a}));
    // The refusal shows that the host did try to settle. Without waiting for it, an unchanged
    // document could mean that the attempt was still to come.
    ASSERT_TRUE(PumpUntil(
        [&] { return CountLines(log, "Economy: refused SettleBattle of " + a.client.UserPath()) == 1; },
        {a.player.get(), b.player.get()}));
    EXPECT_EQ(fighter, Stored(a.client));
    EXPECT_EQ(second, Stored(b.client));
}

TEST_F(BattleSettlementTest, ALeftRatingBattleIsLostAndALeftFriendBattleMovesNothing) {
    // Both cases start from a rating of 1000. Leaving the rating battle costs 30 points and counts
    // one loss, giving 970 and 1; leaving the friend battle has no result and keeps 1000 and 0.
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
        // The account and room names carry the case, so the second pass does not meet players or a
        // room left over from the first.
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
        // The friend battle was really ended by the request above, so it is begun again; otherwise
        // there would be no battle to leave.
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

TEST_F(BattleSettlementTest, ABattleAgainstTheComputerIsSettledByTheHostsResult) {
    Fighter a = Join("a");
    SetUserData(a.client, {{"Rating", 1300}});
    Meet("4242", a, nullptr);
    StartBattle("4242", BATTLE_TYPE::RATING, {&a}, 5);
    // With no second player in the room, the enemy's rating is expected to equal the player's own
    // 1300.
    EXPECT_EQ(1300, Record(a.client).m_cBattle.m_nEnemyRating);
    ASSERT_TRUE(PlayToTheEnd({&a}));
    ASSERT_TRUE(Settled(a, {&a}));
    EXPECT_EQ(0u, Refusals());
    const PlayerRecord settled = Record(a.client);
    EXPECT_EQ(a.bot->Result(), settled.m_cBattle.m_eResult);
    // A sum of one means that either a win or a loss was counted, and not both. The box is then
    // expected exactly when it was a win.
    EXPECT_EQ(1, settled.m_nWin + settled.m_nLose);
    EXPECT_EQ(settled.m_nWin == 1, settled.m_cBattle.m_bBox);
}

TEST_F(BattleSettlementTest, AHostRestartEndsItsBattlesWithoutAResultAtTheNextOperation) {
    Fighter a = Join("a-restart");
    Fighter b = Join("b-restart");
    SetUserData(a.client, {{"Rating", 1000}});
    SetUserData(b.client, {{"Rating", 1000}});
    Meet("restart", a, &b);
    StartBattle("restart", BATTLE_TYPE::RATING, {&a, &b}, 51);
    // Long enough for the battle to be under way, but it is not played to its end, so the host has
    // no result to settle before it restarts.
    ASSERT_TRUE(PlayFor(5.0f, {&a, &b}));
    // Moves the time on before the restart, so that the battle's start lies clearly before the new
    // host's. The host tells battles it cannot judge by comparing the two.
    AdvanceClock(5000);
    RestartHost();
    for (Fighter* fighter : {&a, &b}) {
        // The restart cut the old connection, so the client is made anew from the same player
        // before it can ask anything.
        fighter->client = ClientOf(*fighter->player, false);
        const sv::Response ended = Operate(fighter->client, EndBattle());
        ASSERT_EQ(sv::OK, ended.return_code()) << ended.debug_message();
        EXPECT_EQ(static_cast<int32_t>(BATTLE_RESULT::NONE), ended.player_changes().outcome().result());
        const PlayerRecord record = Record(fighter->client);
        EXPECT_EQ(1000, record.m_nRating) << "no rating moves";
        EXPECT_EQ(0, record.m_nLose);
        EXPECT_EQ(0, record.m_cBattle.m_nStartTime) << "the record is ended";
    }
    EXPECT_EQ(2u, CountLines(log, "began before the host started; it ends without a result"));

    // A battle of the new host's own is lost when left, as ever.
    ConnectRelay(*a.player);
    ConnectRelay(*b.player);
    Meet("after", a, &b);
    // This battle begins after the restart, so leaving it gives LOSE where the interrupted one
    // gave NONE. Only a begins it; b is there as the other player in the room.
    ASSERT_EQ(sv::OK, Operate(a.client, BeginBattle("after", BATTLE_TYPE::RATING, false)).return_code());
    ASSERT_EQ(0, Await(*a.player, RealtimeOperation::LeaveRoom,
                       [&] { return a.player->realtime->OpLeaveRoom(false); }));
    EXPECT_EQ(static_cast<int32_t>(BATTLE_RESULT::LOSE),
              Operate(a.client, EndBattle()).player_changes().outcome().result());
}

}  // namespace
