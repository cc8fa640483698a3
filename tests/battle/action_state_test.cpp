#include <gtest/gtest.h>

#include "battle/ActionStateDamage.h"
#include "net/BattleFixture.h"
#include "net/PhotonData_ProtoApplyCard.h"
#include "net/PhotonData_ProtoUseCard.h"
#include "tables/TableManager.h"

namespace {

// The fighters' action states advance one frame at a time, with the battle kept in an action so
// that no gauge fills.
class ActionStateTest : public BattleFixture {
protected:
    void Step() {
        BattleFixture::Frame();
        battle.GetPlayer().OnUpdate(static_cast<float>(kFrameTime));
        battle.GetEnemy().OnUpdate(static_cast<float>(kFrameTime));
    }

    // The character table's timing of one action, changed for one test and put back after it.
    class Timing {
    public:
        // The row is looked up and dereferenced at once, so the character must have an entry for
        // eState. The const_cast writes into the table singleton itself, so other readers of the
        // row see the new timing too.
        Timing(int32_t charID, ACTION_STATE eState, float total, float hit)
            : m_info(const_cast<SkillTimeInfo*>(
                  TableManager::Instance().GetChar(charID)->m_dicSkillTimeInfo.Find(eState))),
              m_saved(*m_info) {
            *m_info = SkillTimeInfo{total, hit};
        }
        ~Timing() { *m_info = m_saved; }
        // A copy would write the saved row back a second time, possibly over a later change.
        Timing(const Timing&) = delete;
        Timing& operator=(const Timing&) = delete;

    private:
        // Must stay declared before m_saved: members are initialized in declaration order, and
        // m_saved is copied through this pointer.
        SkillTimeInfo* m_info;
        SkillTimeInfo m_saved;
    };
};

// The motion proposes the outcome at its hit time and ends at its total time; the battle goes on
// when the outcome comes back from the room, not when the motion ends.
TEST_F(ActionStateTest, TheHitIsProposedAtItsTimeAndTheActionEndsAtItsTotal) {
    struct Case {
        const char* name;
        float total;
        float hit;
        bool proposes;
    };
    const Case cases[] = {
        {"hit before the end", 1.0f, 0.5f, true},
        {"hit time equal to the total time: the hit first, then idle", 0.5f, 0.5f, true},
        {"hit time after the total time is never reached", 0.5f, 0.8f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartBattle();
        Timing timing(kChar, ACTION_STATE::SKILL2, c.total, c.hit);
        Player& enemy = battle.GetEnemy();
        EnemyBuys(0);
        room.Raise(kOther, PhotonData_ProtoUseCard(kOther, Pack(kAction, 1, 0), 1));
        Frame();
        ASSERT_EQ(enemy.GetActionStateType(), ACTION_STATE::SKILL2);
        bool proposedBeforeIdle = false;
        int frames = 0;
        while (enemy.GetActionStateType() == ACTION_STATE::SKILL2 && frames < 200) {
            Step();
            ++frames;
            proposedBeforeIdle =
                proposedBeforeIdle || !Raised<ProtoApplyCard>(PhotonDataType::ProtoApplyCard).empty();
        }
        EXPECT_EQ(enemy.GetActionStateType(), ACTION_STATE::IDLE);
        EXPECT_NEAR(frames * kFrameTime, c.total, kFrameTime * 1.5);
        EXPECT_EQ(proposedBeforeIdle, c.proposes);
        EXPECT_EQ(Raised<ProtoApplyCard>(PhotonDataType::ProtoApplyCard).size(), c.proposes ? 1u : 0u);
        Frame();
        EXPECT_EQ(battle.GetBattleState(),
                  c.proposes ? BATTLE_STATE::BATTLE_DOING : BATTLE_STATE::BATTLE_ACTION)
            << "the outcome, not the motion, frees the battle";
    }
}

TEST_F(ActionStateTest, TheNormalAttackWaitsForItsTurnEnd) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    battle.SetBattleState(BATTLE_STATE::BATTLE_ACTION);
    photon.Reset();  // out of the room: the proposal, and so the turn end, never comes back
    enemy.PlayAction(ACTION_STATE::SKILL1, kNormalAttack, 1);
    // The 120 frames have to outlast the table's own SKILL1 timing, which this test leaves
    // unchanged.
    for (int i = 0; i < 120; ++i) {
        Step();
    }
    EXPECT_EQ(enemy.GetActionStateType(), ACTION_STATE::IDLE);
    EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_ACTION) << "until the turn end comes back";
}

// A fighter whose motion still plays when the next action's hit lands on it keeps its motion.
TEST_F(ActionStateTest, AFighterHitDuringItsOwnAttackKeepsAttacking) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    room.Raise(kMe, PhotonData_ProtoUseCard(kMe, kNormalAttack, 1));
    Frame();
    enemy.PlayAction(ACTION_STATE::SKILL2, -1, -1);
    const float hp = enemy.GetHPCur();
    ProtoClassApplyCardInfo hit;
    hit.set_fvalue(1.0f);
    room.Raise(kMe, PhotonData_ProtoApplyCard(kMe, kNormalAttack, 1, {hit}));
    Frame();
    EXPECT_EQ(enemy.GetActionStateType(), ACTION_STATE::SKILL2);
    EXPECT_FLOAT_EQ(enemy.GetHPCur(), hp - 1.0f);
}

TEST_F(ActionStateTest, AFlinchEndsInTheStunOfAStunnedFighter) {
    struct Case {
        const char* name;
        bool stunned;
        ACTION_STATE after;
    };
    for (const Case& c :
         {Case{"standing", false, ACTION_STATE::IDLE}, Case{"stunned", true, ACTION_STATE::STUN}}) {
        SCOPED_TRACE(c.name);
        Restart();
        StartBattle();
        Player& enemy = battle.GetEnemy();
        battle.SetBattleState(BATTLE_STATE::BATTLE_ACTION);
        if (c.stunned) {
            enemy.GetBuff().AddBuff(&battle.GetPlayer(), 330011, SKILL_TYPE::ACTION_STUN, 0.0f);
        }
        enemy.PlayAction(ACTION_STATE::DAMAGE, -1, -1);
        ASSERT_EQ(enemy.GetActionStateType(), ACTION_STATE::DAMAGE);
        // Without a character drawn, the flinch lasts its fixed length of game time.
        for (int i = 0; i < static_cast<int>(ActionStateDamage::kLength / kFrameTime) + 2; ++i) {
            Step();
        }
        EXPECT_EQ(enemy.GetActionStateType(), c.after);
    }
}

}  // namespace
