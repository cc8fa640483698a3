/*
 * Follows buffs and debuffs on the enemy fighter from being added to being removed, with the
 * damage they do on the way. NormalAttackEnd passes one turn and raises a turn-end message listing
 * the effects due; the next frame returns it, and the HP changes then. The tests compare the
 * entries in those messages with the fighter's HP, shield and action state. Buffs are added
 * directly, so no card has to be bought or played.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleRound.h"
#include "net/BattleFixture.h"
#include "tables/TableManager.h"

namespace {

using BuffTest = BattleFixture;

constexpr int32_t kVenomDart1 = 300021;  // hit, then poison for 3 turns
constexpr int32_t kTimeBomb1 = 320011;   // a bomb going off after 3 turns

// The turn-end entries of the enemy's turn ends, one list per turn end.
std::vector<std::vector<ProtoClassTurnEndBuff>> TurnEnds(const std::vector<ProtoTurnEnd>& raised) {
    std::vector<std::vector<ProtoClassTurnEndBuff>> lists;
    // A turn end with no effects still adds an empty list, so list n always belongs to turn end n
    // + 1.
    for (const ProtoTurnEnd& turnEnd : raised) {
        lists.emplace_back(turnEnd.listbuff().begin(), turnEnd.listbuff().end());
    }
    return lists;
}

TEST_F(BuffTest, ABombGoesOffExactlyAtItsTurnCountAndStunsItsHolder) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    // The value is a percentage of the holder's maximum HP: 5 here, hence the 0.05 in the expected
    // damage.
    enemy.GetBuff().AddBuff(&battle.GetPlayer(), kTimeBomb1, SKILL_TYPE::ACTION_BOMB, 5.0f);
    const float hp = enemy.GetHPCur();
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        enemy.NormalAttackEnd();
        Frame();
        // The entry is still held after turns 1 and 2 and has gone after turn 3, the turn on which
        // it bursts.
        EXPECT_EQ(enemy.GetBuff().GetBuffInfo(SKILL_TYPE::ACTION_BOMB) != nullptr, turn < 3);
    }
    const auto lists = TurnEnds(Raised<ProtoTurnEnd>(PhotonDataType::ProtoTurnEnd));
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_TRUE(lists[0].empty());
    EXPECT_TRUE(lists[1].empty());
    ASSERT_EQ(lists[2].size(), 1u);
    const float damage = RoundHalfEven(enemy.GetStat(STAT_TYPE::HP) * 0.05f);
    EXPECT_EQ(lists[2][0].fvalue(), damage);
    // The skill value is the skill ID times 10 plus the row within its set. The bomb is row 0, so
    // 320011 gives 3200110.
    EXPECT_EQ(lists[2][0].nskillvalue(), kTimeBomb1 * 10);
    EXPECT_FLOAT_EQ(enemy.GetHPCur(), hp - damage);
    EXPECT_TRUE(enemy.IsStun()) << "the burst stuns";
}

TEST_F(BuffTest, ContinuingDamageTicksForItsTurnsAndThenLeaves) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    enemy.GetBuff().AddBuff(&battle.GetPlayer(), kVenomDart1, SKILL_TYPE::ACTION_CONTINUE_DAMAGE, 1.2f);
    const float hp = enemy.GetHPCur();
    // One turn more than the poison lasts, to see that the fourth turn end is still sent but
    // carries nothing.
    for (int turn = 1; turn <= 4; ++turn) {
        enemy.NormalAttackEnd();
        Frame();
    }
    const auto lists = TurnEnds(Raised<ProtoTurnEnd>(PhotonDataType::ProtoTurnEnd));
    ASSERT_EQ(lists.size(), 4u);
    // 1.2 % of maximum HP, rounded for each tick and not once for the sum, so three turns cost
    // three times the rounded number.
    const float tick = RoundHalfEven(enemy.GetStat(STAT_TYPE::HP) * 1.2f * 0.01f);
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_EQ(lists[turn].size(), 1u) << "turn " << turn + 1;
        EXPECT_EQ(lists[turn][0].fvalue(), tick);
        EXPECT_EQ(lists[turn][0].nskillvalue(), kVenomDart1 * 10 + 1) << "the poison is row 1 of the set";
    }
    EXPECT_TRUE(lists[3].empty()) << "gone after its third turn";
    EXPECT_FLOAT_EQ(enemy.GetHPCur(), hp - 3 * tick);
}

// No shipped row ticks as a buff, so the test retypes Venom Dart's poison row for its own length
// and puts it back; the row's type is then all that differs between its cases. Reloading the
// tables instead would leave the battle's kept records pointing at the old ones.
class ImmuneTickTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // Read before any case changes the row, so that TearDown can restore it.
        m_eShippedType = Poison().m_eBuffType;
    }
    void TearDown() override {
        // The table manager outlives the test, so a type left changed would reach the tests that
        // run after it.
        Poison().m_eBuffType = m_eShippedType;
        BattleFixture::TearDown();
    }
    static TableSkillInfo& Poison() {
        // The lookup returns the table's own row, not a copy, so a write through this reference is
        // seen by everything that reads the row. The row must exist, as the pointer is
        // dereferenced unchecked.
        const TableSkillInfo* row =
            TableManager::Instance().GetSkillInfo(kVenomDart1, SKILL_TYPE::ACTION_CONTINUE_DAMAGE);
        return const_cast<TableSkillInfo&>(*row);
    }

    BUFF_TYPE m_eShippedType = BUFF_TYPE::NONE;
};

// Immunity keeps debuffs out, and only debuffs: a buff's tick still lands on an immune holder.
TEST_F(ImmuneTickTest, ImmunityBlocksTheTickOfADebuffOnly) {
    struct Case {
        const char* name;
        BUFF_TYPE type;
        bool blocked;
    };
    const Case cases[] = {
        {"the poison as shipped, a debuff", BUFF_TYPE::DEBUFF, true},
        {"the same tick typed a buff", BUFF_TYPE::BUFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartBattle();
        // Changed before the poison is added, so that the entry exists under the case's type from
        // the start.
        Poison().m_eBuffType = c.type;
        Player& enemy = battle.GetEnemy();
        enemy.GetBuff().AddBuff(&battle.GetPlayer(), kVenomDart1, SKILL_TYPE::ACTION_CONTINUE_DAMAGE, 2.0f);
        // Immunity comes after the poison: the other way round, it would keep the debuff from
        // being added and there would be no tick to block.
        enemy.GetBuff().AddBuff(&enemy, 220011, SKILL_TYPE::BUFF_IMMUN, 0.0f);
        const float hp = enemy.GetHPCur();
        enemy.NormalAttackEnd();
        Frame();
        const auto lists = TurnEnds(Raised<ProtoTurnEnd>(PhotonDataType::ProtoTurnEnd));
        ASSERT_EQ(lists.size(), 1u);
        ASSERT_EQ(lists[0].size(), 1u) << "a blocked tick is still sent, marked";
        EXPECT_EQ(lists[0][0].bimmun(), c.blocked);
        // 2 % of the holder's maximum HP, or nothing.
        const float tick = RoundHalfEven(enemy.GetStat(STAT_TYPE::HP) * 0.02f);
        EXPECT_FLOAT_EQ(enemy.GetHPCur(), c.blocked ? hp : hp - tick);
    }
}

TEST_F(BuffTest, ANewEntryOfATypeReplacesTheOldOne) {
    StartBattle();
    Buff& buff = battle.GetEnemy().GetBuff();
    buff.AddBuff(&battle.GetEnemy(), 200011, SKILL_TYPE::BUFF_ATTACK_UP, 25.0f);
    // A turn passes in between, so the old entry's count has gone down and a count carried over
    // from it would show.
    battle.GetEnemy().NormalAttackEnd();
    buff.AddBuff(&battle.GetEnemy(), 200013, SKILL_TYPE::BUFF_ATTACK_UP, 60.0f);
    ASSERT_EQ(buff.GetList().size(), 1u);
    // The new value stands alone: adding the two would give 85.
    EXPECT_FLOAT_EQ(buff.GetBuffValue(SKILL_TYPE::BUFF_ATTACK_UP), 60.0f);
    EXPECT_EQ(buff.GetList()[0].m_nTurn, 4) << "the full turn count of the new row";
}

TEST_F(BuffTest, RemovalsHaveTheirEndEffects) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    enemy.GetBuff().AddBuff(&enemy, 210011, SKILL_TYPE::BUFF_SHIELD, 60.0f);
    // The buff entry and the amount it absorbs are held separately, so both are set. Removing the
    // entry has to clear the amount too.
    enemy.SetShield(60.0f);
    enemy.GetBuff().RemoveBuffCount(1, BUFF_TYPE::BUFF);
    EXPECT_EQ(enemy.GetShield(), 0.0f) << "a removed shield absorbs nothing more";

    enemy.GetBuff().AddBuff(&battle.GetPlayer(), 330011, SKILL_TYPE::ACTION_STUN, 0.0f);
    // The stun shows in the action state as soon as the entry is added, without a frame in
    // between.
    EXPECT_EQ(enemy.GetActionStateType(), ACTION_STATE::STUN);
    enemy.NormalAttackEnd();  // the one turn of the stun passes
    EXPECT_FALSE(enemy.IsStun());
    EXPECT_EQ(enemy.GetActionStateType(), ACTION_STATE::IDLE);
}

}  // namespace
