/*
 * Runs battles through their main rules: who attacks first, how income and damage grow with the
 * clock, when a result is settled, what is recorded while a battle runs, and how a dropped client
 * returns. Messages raised in the room take effect once a frame delivers them, whereas a bare
 * OnUpdate advances the battle without that delivery. Several tests hold the state at
 * BATTLE_ACTION to keep gauges and attacks out of what they measure.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "account/DBManager.h"
#include "account/UserManager.h"
#include "battle/RulesFixture.h"
#include "frame/UtilityClass.h"
#include "net/PhotonData_ProtoBattleGiveUP.h"
#include "net/PhotonData_ProtoBattleLoadComplete.h"
#include "net/PhotonData_ProtoBattleResult.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "net/PhotonData_ProtoUseCard.h"
#include "platform/engine/Time.h"

namespace {

using BattleManagerTest = RulesFixture;

TEST_F(BattleManagerTest, FullGaugesAttackInOrder) {
    struct Case {
        const char* name;
        float playerGauge;
        float enemyGauge;
        int32_t first;
    };
    const Case cases[] = {
        {"equal gauges: the higher UID first", 1.0f, 1.0f, kOther},
        {"the fuller gauge first", 1.2f, 1.0f, kMe},
        {"only one full", 0.5f, 1.0f, kOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new battle per case also starts the list of raised messages over, which the exact
        // counts below rely on.
        Restart();
        StartBattle();
        battle.GetPlayer().SetSpeedGauge(c.playerGauge);
        battle.GetEnemy().SetSpeedGauge(c.enemyGauge);
        // No frame runs between the two updates, so the first requests have not come back from the
        // room when the second update finds the gauges still full.
        battle.OnUpdate();
        const auto uses = Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard);
        ASSERT_FALSE(uses.empty());
        EXPECT_EQ(uses[0].nuid(), c.first);
        EXPECT_EQ(uses[0].nskillvalue(), kNormalAttack);
        // The enemy's gauge is full in all three cases, so the player's gauge alone decides
        // between one request and two.
        EXPECT_EQ(uses.size(), c.playerGauge >= 1.0f ? 2u : 1u);
        battle.OnUpdate();
        EXPECT_EQ(Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard).size(), uses.size())
            << "one outstanding request per fighter";
    }
}

TEST_F(BattleManagerTest, IncomeAndDamageStepUpWithTheClock) {
    StartBattle();
    battle.SetBattleState(BATTLE_STATE::BATTLE_ACTION);  // no gauges, no attacks: only the steps
    // The clock jumps past several steps at once. By 250 s the damage steps of 180, 210 and 240 s
    // are due, while the next one, at 270 s, is not.
    battle.SetBattleTime(250.0f);
    for (int i = 0; i < 5; ++i) {
        battle.OnUpdate();
    }
    std::vector<int32_t> incomes;
    for (const ProtoSPUp& step : Raised<ProtoSPUp>(PhotonDataType::ProtoSPUp)) {
        incomes.push_back(step.nsp());
    }
    std::vector<float> damageUps;
    for (const ProtoDamageUp& step : Raised<ProtoDamageUp>(PhotonDataType::ProtoDamageUp)) {
        damageUps.push_back(step.fdamage());
    }
    EXPECT_EQ(incomes, (std::vector<int32_t>{3, 4})) << "from 60 s and 120 s, and no further";
    EXPECT_EQ(damageUps, (std::vector<float>{20.0f, 40.0f, 60.0f})) << "from 180 s, every 30 s";
    // The steps take effect when the room returns them, so the frame comes before the fighters are
    // read. The message carries 60 as a percentage and the battle keeps it as 0.6.
    Frame();
    EXPECT_EQ(battle.GetPlayer().GetSPUp(), 4);
    EXPECT_EQ(battle.GetEnemy().GetSPUp(), 4);
    EXPECT_FLOAT_EQ(battle.GetDamageUp(), 0.6f);
}

TEST_F(BattleManagerTest, ASilentOpponentBlocksNeitherTheStartNorTheResult) {
    room.Raise(kMe, PhotonData_ProtoBattleUser(MakeUser(kMe)));
    room.Raise(kOther, PhotonData_ProtoBattleUser(MakeUser(kOther)));
    // The other client never says it loaded, and never sends its clock.
    ASSERT_TRUE(FramesUntil(BATTLE_STATE::BATTLE_DOING, 60 * 8));
    // The start came from the timeout, not from a load message, so the clock must already be past
    // the leave time.
    EXPECT_GT(Time::time(), GameDefine::m_fEnemyLeaveTime);

    room.Raise(kMe, PhotonData_ProtoBattleGiveUP());
    ASSERT_TRUE(FramesUntil(BATTLE_STATE::NONE, 10)) << "this client's own result settles it";
    EXPECT_EQ(battle.GetLastOutcome().m_eResult, BATTLE_RESULT::LOSE);
}

TEST_F(BattleManagerTest, AgainstTheComputerTheOwnResultSettlesTheBattle) {
    StartBattleAI();
    // SetHPCur adds its argument to the current HP; the negated current HP therefore brings the
    // fighter to exactly 0.
    battle.GetEnemy().SetHPCur(-battle.GetEnemy().GetHPCur());
    ASSERT_TRUE(FramesUntil(BATTLE_STATE::NONE, 10));
    EXPECT_EQ(battle.GetLastOutcome().m_eResult, BATTLE_RESULT::WIN);
}

TEST_F(BattleManagerTest, AnOpponentWhoSpeaksIsWaitedFor) {
    StartBattle();
    room.Raise(kMe, PhotonData_ProtoBattleGiveUP());
    // A full second passes without settling, in contrast to the silent opponent, where ten frames
    // are enough. StartBattle is what makes this opponent one that has been heard from.
    Run(1.0f);
    EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_END) << "the other's result is still to come";
    // The winner's UID comes first. This client gave up, so the other one wins.
    room.Raise(kOther, PhotonData_ProtoBattleResult(kOther, kMe));
    ASSERT_TRUE(FramesUntil(BATTLE_STATE::NONE, 10));
}

TEST_F(BattleManagerTest, EveryFinishedBattleClearsTheOngoingBattleRecord) {
    for (BATTLE_TYPE eType : {BATTLE_TYPE::FRIEND, BATTLE_TYPE::RATING}) {
        SCOPED_TRACE(EnumName(eType));
        Restart();
        // The type goes in after the restart and before the start, because the start writes it
        // into the record checked below.
        battle.SetBattleType(eType);
        StartBattle();
        EXPECT_NE(DBManager::Instance().GetBattleData().m_nBattleServerTime, 0);
        EXPECT_EQ(photon.GetPlayerTTL(), GameDefine::m_nBattleRoomKeepTime)
            << "the room keeps a dropped player";
        EXPECT_EQ(DBManager::Instance().GetBattleData().m_eBattleType, eType);
        room.Raise(kOther, PhotonData_ProtoBattleGiveUP());
        // Both messages are needed: the give-up ends the battle here, and the opponent's own
        // result lets it settle without a wait.
        room.Raise(kOther, PhotonData_ProtoBattleResult(kMe, kOther));
        ASSERT_TRUE(FramesUntil(BATTLE_STATE::NONE, 10));
        EXPECT_EQ(DBManager::Instance().GetBattleData().m_nBattleServerTime, 0);
        EXPECT_EQ(DBManager::Instance().GetBattleData().m_strRoomName, "");
    }
}

TEST_F(BattleManagerTest, ARejoinReplaysEachUseOnceAndSendsNothingOld) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    battle.SetBattleState(BATTLE_STATE::BATTLE_ACTION);  // no gauges, no attacks: only the card
    EnemyBuys(1);                                        // kStat (Keen Eye, critical rate)
    const float rate = enemy.GetStat(STAT_TYPE::CRI_RATE);
    room.Raise(kOther, PhotonData_ProtoUseCard(kOther, Pack(kStat, 1, 0), 1));
    BattleFixture::Frame();  // the use starts and this client proposes
    BattleFixture::Frame();  // the proposal comes back
    const float gained = enemy.GetStat(STAT_TYPE::CRI_RATE) - rate;
    // With no gain the check after the replay would hold even if the use had been lost or applied
    // twice.
    ASSERT_GT(gained, 0.0f);
    const size_t usesBefore = Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard).size();

    // The connection and the battle are cleared first, and the rejoin mode is entered before
    // joining, so that the room's stored messages arrive as a replay. The enemy reference taken
    // above stays in use across the reset, which relies on the battle keeping the same Player
    // object.
    photon.Reset();
    battle.Reset();
    battle.EnterReJoin();
    room.Join(kMe);
    ReplayRejoin();
    // A use applied twice would show as rate plus twice the gain.
    EXPECT_FLOAT_EQ(enemy.GetStat(STAT_TYPE::CRI_RATE), rate + gained) << "applied once";
    EXPECT_TRUE(battle.GetReJoin()) << "the replay ends on a frame that finds the queue empty";
    for (int i = 0; i < 10 && battle.GetReJoin(); ++i) {
        Frame();
    }
    EXPECT_FALSE(battle.GetReJoin());
    // Uses raised before the drop are still counted, so an equal number means that the replay sent
    // no use of its own.
    EXPECT_EQ(Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard).size(), usesBefore);
}

TEST_F(BattleManagerTest, AfterAReplayAgainstTheComputerTheBattleGoesOnAtItsOwnPace) {
    StartBattleAI();
    // Read before the reset and handed back afterwards, since the replay needs the original start
    // to know how long the battle has been running.
    const int64_t startTime = battle.GetBattleStartServerTime();
    photon.Reset();
    battle.Reset();
    // What the realtime manager sets when the room lets the client back in.
    battle.SetBattleStartServerTime(startTime);
    battle.EnterReJoin();
    room.Join(kMe);
    ReplayRejoin();
    // The computer played on meanwhile (the host plays it): the replay holds all of it, and nothing
    // catches up afterwards.
    for (int i = 0; i < 120 && battle.GetReJoin(); ++i) {
        Frame();
        // A time scale above 1 would mean the battle is being run faster to make up for lost time.
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
    EXPECT_FALSE(battle.GetReJoin());
}

TEST_F(BattleManagerTest, ARejoinIsTriedOnlyInARunningBattleWithinFiveMinutes) {
    struct Case {
        const char* name;
        int64_t secondsAgo;
        bool fighting;
        bool tried;
    };
    const Case cases[] = {
        {"a running battle started a minute ago", 60, true, true},
        {"a running battle started 300 s ago", 300, true, false},
        {"a battle that is over", 60, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartBattle();
        photon.SetRoomName("4242");
        // Set after StartBattle, which writes the current time as the start. The limit itself is
        // already too late: 60 s ago is tried, 300 s ago is not.
        battle.SetBattleStartServerTime(UtilityClass::GetServerTimeSecond() - c.secondsAgo);
        if (!c.fighting) {
            // Ending the battle leaves its start time recent, so the refusal in this case comes
            // from the state alone.
            battle.SendBattleEnd(BATTLE_RESULT::LOSE);
        }
        EXPECT_EQ(battle.TryBattleReJoin(), c.tried);
        if (c.tried) {
            EXPECT_EQ(photon.GetMyUID(), -1) << "out of the old room";
            EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::NONE);
            EXPECT_TRUE(battle.KeyDownEsc()) << "the loading screen is up again";
        }
    }
}

}  // namespace
