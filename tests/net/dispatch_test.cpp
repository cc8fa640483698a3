/*
 * Checks when a battle message from the room is applied, held in the queue or removed, and what it
 * does to the battle and its two fighters. A test raises a message in the name of a sender, runs
 * Frame to deliver it and let the passes go over the queue, then compares the battle and the count
 * of messages left. The tests follow a battle through load, play and end, then through a rejoin,
 * which replays what the room has kept. Loops over cases call Restart first, so that one case
 * leaves nothing behind for the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/BattleFixture.h"
#include "net/PhotonData_ProtoApplyCard.h"
#include "net/PhotonData_ProtoBattleGiveUP.h"
#include "net/PhotonData_ProtoBattleLoadComplete.h"
#include "net/PhotonData_ProtoBattleResult.h"
#include "net/PhotonData_ProtoBattleTime.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "net/PhotonData_ProtoBuyShop.h"
#include "net/PhotonData_ProtoDamageUp.h"
#include "net/PhotonData_ProtoEmotion.h"
#include "net/PhotonData_ProtoResetShop.h"
#include "net/PhotonData_ProtoSPUp.h"
#include "net/PhotonData_ProtoTableAICardID.h"
#include "net/PhotonData_ProtoTurnEnd.h"
#include "net/PhotonData_ProtoUseCard.h"
#include "platform/engine/LogCapture.h"
#include "tables/TableAICardInfo.h"

namespace {

using DispatchTest = BattleFixture;

TEST_F(DispatchTest, MessagesAreRaisedOnlyInsideARoom) {
    photon.Send(PhotonData_ProtoEmotion(1));
    EXPECT_EQ(room.Cache().size(), 1u);
    EXPECT_EQ(room.Cache()[0].Sender, kMe);
    // After the reset the client is no longer in the room. The second Send must therefore leave
    // the cache at the one message it already holds.
    photon.Reset();
    photon.Send(PhotonData_ProtoEmotion(1));
    EXPECT_EQ(room.Cache().size(), 1u);
}

// --- load pass ---------------------------------------------------------------------------------

TEST_F(DispatchTest, BattleLoadsOnTheSecondUserWhicheverArrivesFirst) {
    // Both arrival orders are run because the order must not decide who becomes the player: the
    // fighters are told apart by UID, while the list of battle users keeps the order of arrival.
    for (bool mineFirst : {true, false}) {
        SCOPED_TRACE(mineFirst ? "own user first" : "other user first");
        Restart();
        const int32_t first = mineFirst ? kMe : kOther;
        const int32_t second = mineFirst ? kOther : kMe;

        room.Raise(first, PhotonData_ProtoBattleUser(MakeUser(first)));
        Frame();
        // One user is not enough to start the load, whether it is this client's own or the
        // other's.
        EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::NONE);

        room.Raise(second, PhotonData_ProtoBattleUser(MakeUser(second)));
        Frame();
        EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_LOAD);
        FramesUntilLoaded();  // the fighters are set up a frame into the load
        EXPECT_EQ(battle.GetPlayer().GetUID(), kMe);
        EXPECT_EQ(battle.GetPlayer().GetNickName(), "me");
        EXPECT_EQ(battle.GetEnemy().GetUID(), kOther);
        EXPECT_EQ(battle.GetEnemy().GetNickName(), "other");
        // The shop is filled from the draws in the user message, so the first place shows that the
        // other's data reached the fighter and not just its name.
        EXPECT_EQ(battle.GetEnemy().GetShop()[0].m_nCardID, kAction);
        EXPECT_EQ(Queued(), 0u);
        const auto& users = battle.GetCore().GetBattleUser();
        ASSERT_EQ(users.size(), 2u);
        EXPECT_EQ(users[0].nuid(), first) << "the battle loads with the users in arrival order";
        EXPECT_EQ(users[1].nuid(), second);
    }
}

// A user message that arrives once the battle runs is taken from the queue without effect. If it
// stayed queued it would keep a later rejoin from ending; if it were applied it would throw the
// running battle back to its load.
TEST_F(DispatchTest, AFurtherUserDoesNotLoadTheBattleAgain) {
    StartBattle();
    room.Raise(kOther, PhotonData_ProtoBattleUser(MakeUser(kOther)));
    Frame();
    EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_DOING);
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(DispatchTest, OnlyCodesOfMessageTypesAreQueued) {
    struct Case {
        uint8_t code;
        bool queued;
        size_t errors;  // battle codes without a message type are dropped with a line
    };
    // The codes lie on both sides of each border. 1 and 14 are queued, 15 and 199 are dropped with
    // an error line, and 0, 200, 254 and 255 are passed over in silence.
    const Case cases[] = {{0, false, 0},   {1, true, 0},    {14, true, 0},   {15, false, 1},
                          {199, false, 1}, {200, false, 0}, {254, false, 0}, {255, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        Restart();
        room.Raise(kOther, c.code, std::vector<uint8_t>{});
        // The capture begins after Restart and Raise, so the lines counted are those of the
        // delivery alone.
        LogCapture log;
        // Deliver fills the queue without running a pass. With Frame, a pass could take the
        // message out again before it is counted.
        room.Deliver();
        EXPECT_EQ(Queued(), c.queued ? 1u : 0u);
        EXPECT_EQ(log.Messages(LogLevel::Error).size(), c.errors);
    }
}

TEST_F(DispatchTest, EveryQueuedEventIsLoggedByItsTypeName) {
    struct Case {
        uint8_t code;
        const char* line;
    };
    const Case cases[] = {
        {static_cast<uint8_t>(PhotonDataType::ProtoBuyShop), "이벤트 EventCode: ProtoBuyShop"},
        {static_cast<uint8_t>(PhotonDataType::ProtoBattleLoadComplete),
         "이벤트 EventCode: ProtoBattleLoadComplete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Restart();
        room.Raise(kOther, c.code, std::vector<uint8_t>{});
        LogCapture log;
        room.Deliver();
        // The whole list is compared, so a second info line for the same event fails the test just
        // as a missing one does.
        EXPECT_EQ(log.Messages(LogLevel::Info), std::vector<std::string>{c.line});
        EXPECT_EQ(Queued(), 1u);
    }
}

// The computer's deck row is taken in the load pass and is the one the loaded battle plays.
TEST_F(DispatchTest, AIDeckIsTakenInTheLoadPass) {
    // The deck ID arrives before either user and must be taken at once, with no fighters to give
    // it to yet. The battle then has to remember row 7 until the load has finished.
    battle.SetAIMode(true);
    room.Raise(kMe, PhotonData_ProtoTableAICardID(7));
    Frame();
    EXPECT_EQ(Queued(), 0u);
    room.Raise(kMe, PhotonData_ProtoBattleUser(MakeUser(kMe)));
    // Against the computer this client announces both fighters, so both messages come from kMe and
    // the computer has the UID kMe + 1.
    room.Raise(kMe, PhotonData_ProtoBattleUser(MakeUser(kMe + 1)));
    ASSERT_TRUE(FramesUntil(BATTLE_STATE::BATTLE_DOING));
    // An assertion that stops the test, because the next line reads through the pointer.
    ASSERT_NE(battle.GetBattleAI().GetTableAICardInfo(), nullptr);
    EXPECT_EQ(battle.GetBattleAI().GetTableAICardInfo()->m_nID, 7);
}

TEST_F(DispatchTest, LoadCompleteCountsOnlyOutsideARejoin) {
    struct Case {
        bool rejoin;
        BATTLE_STATE expected;
    };
    // The two cases differ in the EnterReJoin call alone. Live, the two load-completes start the
    // battle; in a rejoin they are taken from the queue but not counted, and the battle stays in
    // its load.
    for (const Case& c : {Case{false, BATTLE_STATE::BATTLE_DOING}, Case{true, BATTLE_STATE::BATTLE_LOAD}}) {
        SCOPED_TRACE(c.rejoin ? "rejoining" : "live");
        Restart();
        room.Raise(kMe, PhotonData_ProtoBattleUser(MakeUser(kMe)));
        room.Raise(kOther, PhotonData_ProtoBattleUser(MakeUser(kOther)));
        FramesUntilLoaded();
        ASSERT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_LOAD);
        if (c.rejoin) {
            // The rejoin is entered only after the fighters are loaded, so that it affects the
            // load-completes and not the load itself.
            battle.EnterReJoin();
        }
        room.Raise(kOther, PhotonData_ProtoBattleLoadComplete());
        // This client's own load-complete and the other's come back; the start sequence runs.
        EXPECT_EQ(FramesUntil(BATTLE_STATE::BATTLE_DOING), c.expected == BATTLE_STATE::BATTLE_DOING);
        // FramesUntil returning false says just that the battle did not start. The state shows in
        // addition that it is still loading and has not gone elsewhere.
        EXPECT_EQ(battle.GetBattleState(), c.expected);
        EXPECT_EQ(Queued(), 0u);
    }
}

// No load-complete is raised here for a second client, so the battle can start only if this
// client's own is enough. The deck ID comes between the two users this time, which must not matter
// either.
TEST_F(DispatchTest, AgainstTheComputerTheFirstLoadCompleteStarts) {
    battle.SetAIMode(true);
    room.Raise(kMe, PhotonData_ProtoBattleUser(MakeUser(kMe)));
    room.Raise(kMe, PhotonData_ProtoTableAICardID(3));
    room.Raise(kMe, PhotonData_ProtoBattleUser(MakeUser(kMe + 1)));
    EXPECT_TRUE(FramesUntil(BATTLE_STATE::BATTLE_DOING));
    EXPECT_EQ(battle.GetEnemy().GetUID(), kMe + 1);
}

// --- battle pass -------------------------------------------------------------------------------

TEST_F(DispatchTest, BattleMessagesWaitUntilTheBattleRuns) {
    room.Raise(kOther, PhotonData_ProtoBattleTime(5.0f));
    Frame();
    // No battle runs yet, so the clock message is neither applied nor dropped. It stays in the
    // queue through the whole load that StartBattle goes through below.
    EXPECT_EQ(Queued(), 1u);
    StartBattle();
    Frame();
    // A lower bound is enough to show that the held clock was applied, since a new battle starts
    // its clock at 0.
    EXPECT_GE(battle.GetBattleTime(), 5.0f);
    EXPECT_EQ(Queued(), 0u);
}

// A held message must not block the ones behind it, and its card is taken from the inventory once,
// when the use is first met, not when it finally starts. The test plays this through with a held
// action card, a stat card behind it and a new card bought into the place the held one left.
TEST_F(DispatchTest, ActionUseWaitsDuringAnActionWhileAStatUseBehindItApplies) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    room.Raise(kOther, PhotonData_ProtoBuyShop(0));  // kAction into inventory place 0
    room.Raise(kOther, PhotonData_ProtoBuyShop(1));  // kStat into place 1
    Frame();
    ASSERT_EQ(enemy.GetInven()[0].m_nCardID, kAction);
    ASSERT_EQ(enemy.GetInven()[1].m_nCardID, kStat);

    battle.SetBattleState(BATTLE_STATE::BATTLE_ACTION);
    // The last argument of Pack is the inventory place: the action card is played from place 0 and
    // the stat card from place 1.
    room.Raise(kOther, PhotonData_ProtoUseCard(kOther, Pack(kAction, 1, 0), 1));
    room.Raise(kOther, PhotonData_ProtoUseCard(kOther, Pack(kStat, 1, 1), 1));
    Frame();
    // The stat card starts although the action card stands before it in the queue.
    EXPECT_EQ(StartedUses(), std::vector<int32_t>{Pack(kStat, 1, 1)});
    EXPECT_EQ(Queued(), 1u);
    EXPECT_TRUE(enemy.GetInven()[0].IsEmpty()) << "the held card leaves the inventory at once";

    // While the use waits, the place is filled again: the held use must not empty it a second time.
    enemy.SetSP(5);
    // The first two purchases drew on the starting SP of 2, so the fighter is given 5 to be able
    // to pay for this one. The purchase goes into place 0, the first empty one.
    room.Raise(kOther, PhotonData_ProtoBuyShop(2));
    Frame();
    // The second frame is needed. In the first, the held use is met before the purchase behind it
    // is applied; only now is it met again with place 0 filled.
    Frame();
    EXPECT_EQ(enemy.GetInven()[0].m_nCardID, kBuff);
    EXPECT_EQ(StartedUses().size(), 1u);

    battle.SetBattleState(BATTLE_STATE::BATTLE_DOING);
    Frame();
    // The uses appear in the order they started, not the order they arrived.
    EXPECT_EQ(StartedUses(), (std::vector<int32_t>{Pack(kStat, 1, 1), Pack(kAction, 1, 0)}));
    // Starting an action card moves the battle into BATTLE_ACTION itself, which in turn holds the
    // next action or buff card.
    EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_ACTION);
    EXPECT_EQ(enemy.GetInven()[0].m_nCardID, kBuff);
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(DispatchTest, AStunnedFighterCardWaitsButItsNormalAttackGoesThrough) {
    StartBattle();
    EnemyBuys(2);  // kBuff into the other's place 0
    battle.GetEnemy().GetBuff().AddBuff(&battle.GetPlayer(), 330011, SKILL_TYPE::ACTION_STUN, 0.0f);
    room.Raise(kOther, PhotonData_ProtoUseCard(kOther, Pack(kBuff, 1, 0), 1));
    // The normal attack is asked for by this client on behalf of the other's fighter. It stands
    // behind the held buff card and still starts, because the stun holds back cards but not the
    // normal attack.
    room.Raise(kMe, PhotonData_ProtoUseCard(kOther, kNormalAttack, 1));
    Frame();
    EXPECT_EQ(StartedUses(), std::vector<int32_t>{kNormalAttack});
    EXPECT_EQ(Queued(), 1u);
}

// Buff and action cards (the normal attack among them) start only in BATTLE_DOING, and cards
// other than the normal attack not while their fighter is stunned; stat cards always start.
TEST_F(DispatchTest, CardUsesAreHeldByCardKindStateAndStun) {
    struct Case {
        const char* name;
        int32_t skillValue;
        BATTLE_STATE state;
        bool stunned;
        bool held;
    };
    // Each row plays one card in one situation. The last two rows separate the two rules: the stun
    // alone lets the normal attack through, but BATTLE_ACTION still holds it, stunned or not.
    const Case cases[] = {
        {"stat card in an action", Pack(kStat, 1, 0), BATTLE_STATE::BATTLE_ACTION, false, false},
        {"stat card of a stunned fighter", Pack(kStat, 1, 0), BATTLE_STATE::BATTLE_DOING, true, false},
        {"stat card of a stunned fighter in an action", Pack(kStat, 1, 0), BATTLE_STATE::BATTLE_ACTION, true,
         false},
        {"buff card", Pack(kBuff, 1, 0), BATTLE_STATE::BATTLE_DOING, false, false},
        {"buff card in an action", Pack(kBuff, 1, 0), BATTLE_STATE::BATTLE_ACTION, false, true},
        {"buff card of a stunned fighter", Pack(kBuff, 1, 0), BATTLE_STATE::BATTLE_DOING, true, true},
        {"action card", Pack(kAction, 1, 0), BATTLE_STATE::BATTLE_DOING, false, false},
        {"action card in an action", Pack(kAction, 1, 0), BATTLE_STATE::BATTLE_ACTION, false, true},
        {"action card of a stunned fighter", Pack(kAction, 1, 0), BATTLE_STATE::BATTLE_DOING, true, true},
        {"normal attack", kNormalAttack, BATTLE_STATE::BATTLE_DOING, false, false},
        {"normal attack in an action", kNormalAttack, BATTLE_STATE::BATTLE_ACTION, false, true},
        {"normal attack of a stunned fighter", kNormalAttack, BATTLE_STATE::BATTLE_DOING, true, false},
        {"normal attack of a stunned fighter in an action", kNormalAttack, BATTLE_STATE::BATTLE_ACTION, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartBattle();
        // The card into the other's inventory place 0; the deck's first three fill shop places 0 to 2.
        const int32_t shopPlace[] = {kAction, kStat, kBuff};
        for (int32_t place = 0; place < 3; ++place) {
            // Dividing by 100 cuts the last two digits, which include the inventory place, and
            // leaves the card ID. Pack(kStat, 1, 0) thus gives kStat and buys shop place 1. The
            // normal attack is not in the list, as it needs no card from the inventory.
            if (c.skillValue / 100 == shopPlace[place]) {
                EnemyBuys(place);
            }
        }
        if (c.stunned) {
            battle.GetEnemy().GetBuff().AddBuff(&battle.GetPlayer(), 330011, SKILL_TYPE::ACTION_STUN, 0.0f);
        }
        // The state is set last, so that the purchase and the stun above are set up in the
        // BATTLE_DOING that StartBattle leaves behind.
        battle.SetBattleState(c.state);
        room.Raise(kOther, PhotonData_ProtoUseCard(kOther, c.skillValue, 1));
        Frame();
        // The two counts go together: a use has either started and left the queue or not started
        // and stayed in it. Checking both catches a use that is dropped or one that starts and is
        // kept.
        EXPECT_EQ(StartedUses().size(), c.held ? 0u : 1u);
        EXPECT_EQ(Queued(), c.held ? 1u : 0u);
    }
}

TEST_F(DispatchTest, TheGiverUpLoses) {
    struct Case {
        int32_t sender;
        int32_t winner;
        int32_t loser;
    };
    // The loser is found from the sender, as the give-up carries no UID. Both directions are run
    // so that a result fixed to one side would fail.
    for (const Case& c : {Case{kMe, kOther, kMe}, Case{kOther, kMe, kOther}}) {
        SCOPED_TRACE(c.sender == kMe ? "this client gives up" : "the other client gives up");
        Restart();
        StartBattle();
        room.Raise(c.sender, PhotonData_ProtoBattleGiveUP());
        Frame();
        EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_END);
        const ProtoBattleResult result = LastResultRaised();
        EXPECT_EQ(result.nwinuid(), c.winner);
        EXPECT_EQ(result.nloseuid(), c.loser);
    }
}

// The give-up ends the battle in the middle of the pass, and the three messages behind it no
// longer belong to a running battle. They have to go as well: left in the queue, they would wait
// for a battle that does not come back.
TEST_F(DispatchTest, MessagesBehindAGiveUpInTheSamePassAreRemovedUnapplied) {
    StartBattle();
    room.Raise(kOther, PhotonData_ProtoBattleGiveUP());
    room.Raise(kOther, PhotonData_ProtoUseCard(kOther, kNormalAttack, 1));
    room.Raise(kOther, PhotonData_ProtoApplyCard(kOther, kNormalAttack, 1, {}));
    room.Raise(kOther, PhotonData_ProtoTurnEnd(kOther, 1, {}));
    Frame();
    EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_END);
    EXPECT_TRUE(StartedUses().empty());
    // Both receive indices are still 0, so neither the outcome nor the turn end was applied before
    // it was removed.
    EXPECT_EQ(battle.GetEnemy().GetPacketIndexReceive(PACKET_INDEX_TYPE::NORMAL_ATTACK), 0);
    EXPECT_EQ(battle.GetEnemy().GetPacketIndexReceive(PACKET_INDEX_TYPE::TURN_END), 0);
    EXPECT_EQ(Queued(), 0u);
}

// A held use takes its card out of the inventory at once, but a use removed behind a give-up must
// not. The card in place 0 tells the two paths apart.
TEST_F(DispatchTest, ACardUseBehindAGiveUpLeavesTheInventoryAlone) {
    StartBattle();
    room.Raise(kOther, PhotonData_ProtoBuyShop(0));
    Frame();
    ASSERT_EQ(battle.GetEnemy().GetInven()[0].m_nCardID, kAction);
    room.Raise(kOther, PhotonData_ProtoBattleGiveUP());
    room.Raise(kOther, PhotonData_ProtoUseCard(kOther, Pack(kAction, 1, 0), 1));
    Frame();
    EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_END);
    EXPECT_EQ(battle.GetEnemy().GetInven()[0].m_nCardID, kAction);
    EXPECT_TRUE(StartedUses().empty());
    EXPECT_EQ(Queued(), 0u);
}

// A new shop or a purchase belongs to the fighter of the client that sent it, and changes it when
// the room returns it: this client's own as well as the other's, live or replayed.
TEST_F(DispatchTest, ShopMessagesActOnTheSendersFighter) {
    struct Case {
        const char* name;
        int32_t sender;
        bool rejoin;
        bool playerChanges;
        bool enemyChanges;
    };
    const Case cases[] = {
        {"the other client's new shop", kOther, false, false, true},
        {"this client's own, returned by the room", kMe, false, true, false},
        {"this client's own, replayed", kMe, true, true, false},
    };
    // Five copies of kBuff differ from the kAction that the deck puts in shop place 0, so a
    // replaced shop can be recognised by its first card.
    const std::vector<BattleCardInfo> shop(5, BattleCardInfo{kBuff, 1, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartBattle();
        if (c.rejoin) {
            battle.EnterReJoin();
        }
        room.Raise(c.sender, PhotonData_ProtoResetShop(shop));
        // The purchase has to come second, so that it takes a card from the new shop. It empties
        // shop place 1 and puts kBuff into inventory place 0.
        room.Raise(c.sender, PhotonData_ProtoBuyShop(1));
        Frame();
        // Both fighters are compared in each case, because a message applied to the wrong one, or
        // to both, would otherwise go unseen.
        for (Player* fighter : {&battle.GetPlayer(), &battle.GetEnemy()}) {
            const bool changes = fighter == &battle.GetPlayer() ? c.playerChanges : c.enemyChanges;
            SCOPED_TRACE(fighter == &battle.GetPlayer() ? "this client's fighter" : "the other fighter");
            EXPECT_EQ(fighter->GetShop()[0].m_nCardID, changes ? kBuff : kAction);
            EXPECT_EQ(fighter->GetShop()[1].IsEmpty(), changes);
            EXPECT_EQ(fighter->GetInven()[0].m_nCardID, changes ? kBuff : GameDefine::m_nID_NONE);
            // A new shop over one that still held cards costs 1 SP; the purchase 1 more.
            EXPECT_EQ(fighter->GetSP(), changes ? 2 - 1 - 1 : 2);
        }
        EXPECT_EQ(Queued(), 0u);
    }
}

TEST_F(DispatchTest, OnlyTheFirstCopyOfAnOutcomeApplies) {
    StartBattle();
    // The outcome and turn end below refer to this use: same fighter, same skill value, same index
    // 1.
    StartUse(kOther, kNormalAttack, 1);
    ProtoClassApplyCardInfo hit;
    hit.set_fvalue(1.0f);
    // Both clients report the same outcome and the same turn end. The outcome comes from this
    // client first and the turn end from the other first, so whichever copy is first must count,
    // not that of a given sender.
    room.Raise(kMe, PhotonData_ProtoApplyCard(kOther, kNormalAttack, 1, {hit}));
    room.Raise(kOther, PhotonData_ProtoApplyCard(kOther, kNormalAttack, 1, {hit}));
    room.Raise(kOther, PhotonData_ProtoTurnEnd(kOther, 1, {}));
    room.Raise(kMe, PhotonData_ProtoTurnEnd(kOther, 1, {}));
    Frame();
    Player& enemy = battle.GetEnemy();
    EXPECT_EQ(enemy.GetPacketIndexReceive(PACKET_INDEX_TYPE::NORMAL_ATTACK), 1);
    // The send index moves up along with the receive index, so the next normal attack is numbered
    // after this one.
    EXPECT_EQ(enemy.GetPacketIndexSend(PACKET_INDEX_TYPE::NORMAL_ATTACK), 1);
    EXPECT_EQ(enemy.GetSP(), 2 + 2) << "one turn end pays the income once";
}

// The room returns this client's own emoticon too. It is taken from the queue but must not appear
// as the enemy's; the second emoticon shows that one from the other client still does.
TEST_F(DispatchTest, OwnEmoticonEchoShowsNothing) {
    StartBattle();
    room.Raise(kMe, PhotonData_ProtoEmotion(4));
    Frame();
    EXPECT_EQ(battle.GetEmoticonEnemy(), 0);
    room.Raise(kOther, PhotonData_ProtoEmotion(2));
    Frame();
    EXPECT_EQ(battle.GetEmoticonEnemy(), 2);
}

TEST_F(DispatchTest, StepsAndClockFollowTheHigherValue) {
    StartBattle();
    battle.SetBattleTime(200.0f);
    room.Raise(kOther, PhotonData_ProtoDamageUp(40.0f));
    room.Raise(kMe, PhotonData_ProtoDamageUp(20.0f));
    // Both clocks are ahead of 200, so each would be taken on its own. 201 comes after 205.5 and
    // is lower, so it must not turn the clock back.
    room.Raise(kOther, PhotonData_ProtoBattleTime(205.5f));
    room.Raise(kMe, PhotonData_ProtoBattleTime(201.0f));
    Frame();
    // The step is sent in percent and kept as a fraction: 40 becomes 0.4, and the later 20 does
    // not lower it.
    EXPECT_FLOAT_EQ(battle.GetDamageUp(), 0.4f);
    EXPECT_FLOAT_EQ(battle.GetBattleTime(), 205.5f);
}

// --- end pass ----------------------------------------------------------------------------------

TEST_F(DispatchTest, ResultsWaitForTheEndAndTwoEqualOnesSettleTheBattle) {
    StartBattle();
    room.Raise(kOther, PhotonData_ProtoBattleResult(kOther, kMe));
    Frame();
    EXPECT_EQ(Queued(), 1u);
    // The result arrived while the battle was running, so it waits in the queue and is not counted
    // yet.
    EXPECT_TRUE(battle.GetBattleResultList().empty());

    // By giving up, this client names the same winner and loser as the waiting result, so the two
    // will agree.
    room.Raise(kMe, PhotonData_ProtoBattleGiveUP());
    Frame();  // the give-up ends the battle; the other's result is taken in the same frame
    EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_END);
    // The one result in the list is the other client's. This client's own was raised in this frame
    // and comes back in the next.
    EXPECT_EQ(battle.GetBattleResultList().size(), 1u);

    // This client's own result comes back: the pair agrees, and leaving the room empties the
    // queue in the middle of the pass.
    room.Raise(kOther, PhotonData_ProtoBattleTime(30.0f));
    // The clock message was raised after the result and lies behind it, so there is still
    // something in the queue when the settled battle clears it.
    Frame();
    EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::NONE);
    // The UID is -1 once the client has left the room.
    EXPECT_EQ(photon.GetMyUID(), -1);
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(DispatchTest, DisagreeingResultsRestartTheGame) {
    StartBattle();
    // The other client claims the win and then gives up, so this client's own result names the
    // opposite winner.
    room.Raise(kOther, PhotonData_ProtoBattleResult(kOther, kMe));
    room.Raise(kOther, PhotonData_ProtoBattleGiveUP());  // this client wins by it
    LogCapture log;
    Frame();
    // The first frame ends the battle and takes the other's result. The second brings back this
    // client's own, and the comparison fails.
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Restart to the title (code BattleResultUnMatch)"));
}

// --- rejoin ------------------------------------------------------------------------------------

TEST_F(DispatchTest, RejoinReplaysTheRoomAndEndsOnTheFirstEmptyQueue) {
    StartBattle();
    room.Raise(kOther, PhotonData_ProtoBuyShop(0));
    room.Raise(kMe, PhotonData_ProtoBuyShop(1));  // this client's own purchase, replayed on rejoin
    room.Raise(kOther, PhotonData_ProtoUseCard(kOther, Pack(kAction, 1, 0), 1));
    Frame();

    // The client's side is emptied while the room keeps its cache. The rejoin is entered before
    // Join, so that the replayed messages already meet a battle that is rejoining.
    photon.Reset();
    battle.Reset();
    battle.EnterReJoin();
    room.Join(kMe);
    ReplayRejoin();
    EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_ACTION);
    EXPECT_TRUE(battle.GetReJoin()) << "the replay ends only on a frame that finds the queue empty";
    // The purchase from shop place 1 has been repeated for this client's fighter. For the other
    // fighter both the purchase and the use were repeated, which leaves its place 0 empty.
    EXPECT_EQ(battle.GetPlayer().GetInven()[0].m_nCardID, kStat);
    EXPECT_TRUE(battle.GetEnemy().GetInven()[0].IsEmpty());
    EXPECT_EQ(Queued(), 0u);

    battle.SetBattleState(BATTLE_STATE::BATTLE_DOING);
    // Nothing is queued when this frame begins, so it is the one that ends the rejoin.
    Frame();
    EXPECT_FALSE(battle.GetReJoin());
}

TEST_F(DispatchTest, ARejoinWithMessagesLeftDoesNotEnd) {
    StartBattle();
    battle.EnterReJoin();
    battle.SetBattleState(BATTLE_STATE::BATTLE_ACTION);
    room.Raise(kOther, PhotonData_ProtoUseCard(kOther, kNormalAttack, 1));  // held during the action
    Frame();
    battle.SetBattleState(BATTLE_STATE::BATTLE_DOING);
    // The frame above ran with the use still held, and a message left in the queue keeps the
    // rejoin going.
    EXPECT_TRUE(battle.GetReJoin());
    Frame();  // the use starts
    EXPECT_TRUE(battle.GetReJoin());
    // The normal attack has moved the battle into its action; the state is put back by hand so
    // that the last frame starts from a plain running battle with an empty queue.
    battle.SetBattleState(BATTLE_STATE::BATTLE_DOING);
    Frame();
    EXPECT_FALSE(battle.GetReJoin());
}

TEST_F(DispatchTest, ARejoinEndsOnlyInARunningBattle) {
    struct Case {
        BATTLE_STATE state;
        bool ends;
    };
    const Case cases[] = {
        {BATTLE_STATE::NONE, false},        {BATTLE_STATE::BATTLE_LOAD, false},
        {BATTLE_STATE::BATTLE_DOING, true}, {BATTLE_STATE::BATTLE_ACTION, true},
        {BATTLE_STATE::BATTLE_END, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.state));
        Restart();
        battle.EnterReJoin();
        // Nothing is raised after Restart, so the queue is empty in each case and the state alone
        // decides. An empty queue before the load or after the end does not mean that the replay
        // is over.
        battle.SetBattleState(c.state);
        Frame();
        EXPECT_EQ(battle.GetReJoin(), !c.ends);
    }
}

TEST_F(DispatchTest, AReplayedResultEndsTheRejoinBeforeItCounts) {
    StartBattle();
    room.Raise(kMe, PhotonData_ProtoBattleGiveUP());
    Frame();  // this client's result is raised; it has not come back when the client drops
    ASSERT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_END);

    photon.Reset();
    battle.Reset();
    battle.EnterReJoin();
    room.Join(kMe);
    ReplayRejoin();  // the replayed give-up ends the battle again; the old result is taken in the end pass
    EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_END);
    // An empty queue does not end a rejoin in BATTLE_END, so it is the result that has to end it.
    EXPECT_FALSE(battle.GetReJoin());
    ASSERT_EQ(battle.GetBattleResultList().size(), 1u);
    // This client gave up before it dropped, so the replayed result names the other as the winner.
    EXPECT_EQ(battle.GetBattleResultList()[0].m_nWinUID, kOther);
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(DispatchTest, ThisClientsOwnCardUseReplayedEmptiesItsOwnInventory) {
    StartBattle();
    room.Raise(kMe, PhotonData_ProtoBuyShop(0));  // kAction into this client's place 0
    room.Raise(kMe, PhotonData_ProtoUseCard(kMe, Pack(kAction, 1, 0), 1));
    // The order makes the check possible. Only if the replayed use empties place 0 does this card
    // land there; otherwise kAction would still be in place 0 and kBuff would go into another.
    room.Raise(kMe, PhotonData_ProtoBuyShop(2));  // kBuff into the emptied place 0
    Frame();

    photon.Reset();
    battle.Reset();
    battle.EnterReJoin();
    room.Join(kMe);
    ReplayRejoin();
    EXPECT_EQ(battle.GetPlayer().GetInven()[0].m_nCardID, kBuff);
    // The use was started again as well, not just taken from the inventory: the fighter's current
    // action state carries its skill value.
    EXPECT_EQ(battle.GetPlayer()
                  .GetActionState()
                  .GetStateObject(battle.GetPlayer().GetActionStateType())
                  ->GetSkillValue(),
              Pack(kAction, 1, 0));
}

}  // namespace
