/*
 * Runs card uses through the battle's skill code and checks what reaches the room and the
 * fighters. A use is started first, then its outcome is proposed, either by ApplyCardSend, which
 * works the rows out, or by a hand-made ProtoApplyCard with chosen values. Raised reads the
 * proposals straight from the room, while their effect on HP, buffs and SP is checked after a
 * Frame has run. The trailing number of a use, 1 or 2 here, ties a proposal to the use it settles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "net/BattleFixture.h"
#include "net/PhotonData_ProtoApplyCard.h"
#include "net/PhotonData_ProtoBuyShop.h"
#include "net/PhotonData_ProtoUseCard.h"
#include "platform/engine/LogCapture.h"
#include "tables/TableManager.h"

namespace {

using SkillTest = BattleFixture;

// One row of a proposal. The bit field takes SKILL_BIT flags, so 0 means a plain outcome, neither
// critical nor immune.
ProtoClassApplyCardInfo Outcome(int32_t bit, float value) {
    ProtoClassApplyCardInfo info;
    info.set_nbit(bit);
    info.set_fvalue(value);
    return info;
}

TEST_F(SkillTest, ParsesAPackedUseWithItsCardAndRows) {
    StartBattle();
    // The packed number is card, then one digit of grade, then one digit of index: 3100100 + 20 +
    // 3 = 3100123. Dropping the last digit gives the skill ID, 310012.
    const SkillValueParse& parse = battle.GetBattleSkill().GetSkillValueParse(31001 * 100 + 2 * 10 + 3);
    EXPECT_EQ(parse.m_nCardID, 31001);
    EXPECT_EQ(parse.m_nSkillID, 310012);
    EXPECT_EQ(parse.m_nGrade, 2);
    EXPECT_EQ(parse.m_nIndex, 3);
    EXPECT_EQ(parse.m_ePacketIndexType, PACKET_INDEX_TYPE::ACTION);
    EXPECT_GT(parse.GetSkillCount(), 0u);
}

// A normal attack proposed by this client with fixed stats: attack × 1.0 − the target's battle
// defence, rounded half to even at every step.
TEST_F(SkillTest, NormalAttackDamageIsAttackLessBattleDefenceRoundedHalfToEven) {
    struct Case {
        const char* name;
        float attack;
        float defence;
        float defenceUp;  // the target's defence up, in %
        // Only 100 or 0 is used, so no case hangs on a random roll.
        float criticalRate;
        float damageUp;
        float damage;
        bool critical;
    };
    // The second case tells the rounding apart: half up would make 64.5 into 65. The fourth shows
    // that the critical is rounded before the damage-up is taken: 64 + 13 = 77, where 65 + 13
    // would be 78.
    const Case cases[] = {
        {"41 with a critical of 50 %: 61.5 rounds to 62", 41.0f, 0.0f, 0.0f, 100.0f, 0.0f, 62.0f, true},
        {"43 with a critical of 50 %: 64.5 rounds to 64", 43.0f, 0.0f, 0.0f, 100.0f, 0.0f, 64.0f, true},
        {"62 and a damage-up of 20 %: 12.4 rounds to 12", 41.0f, 0.0f, 0.0f, 100.0f, 20.0f, 74.0f, true},
        {"64 and a damage-up of 20 %: 12.8 rounds to 13", 43.0f, 0.0f, 0.0f, 100.0f, 20.0f, 77.0f, true},
        {"defence above the attack still deals 1", 100.0f, 200.0f, 0.0f, 0.0f, 0.0f, 1.0f, false},
        {"100 against defence 20: 80", 100.0f, 20.0f, 0.0f, 0.0f, 0.0f, 80.0f, false},
        {"defence 20 up 40 % is 28: 8 less", 100.0f, 20.0f, 40.0f, 0.0f, 0.0f, 72.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a battle of its own, because exactly one proposal is expected below and
        // the buff and stats of the case before must not count.
        Restart();
        StartBattle();
        Player& player = battle.GetPlayer();
        Player& enemy = battle.GetEnemy();
        player.SetStat(STAT_TYPE::ATTACK, c.attack);
        player.SetStat(STAT_TYPE::CRI_RATE, c.criticalRate);
        player.SetStat(STAT_TYPE::CRI_DMG, 50.0f);
        enemy.SetStat(STAT_TYPE::DEFENSE, c.defence);
        if (c.defenceUp > 0.0f) {
            enemy.GetBuff().AddBuff(&enemy, 200021, SKILL_TYPE::BUFF_DEFENCE_UP, c.defenceUp);
        }
        battle.SetDamageUp(c.damageUp);
        // No Frame follows, so the damage is read from the proposal itself and not from the
        // target's HP.
        battle.GetBattleSkill().ApplyCardSend(kMe, kNormalAttack, 1);
        const auto proposals = Raised<ProtoApplyCard>(PhotonDataType::ProtoApplyCard);
        ASSERT_EQ(proposals.size(), 1u);
        ASSERT_EQ(proposals[0].listapplyinfo_size(), 1);
        EXPECT_EQ(proposals[0].listapplyinfo(0).fvalue(), c.damage);
        EXPECT_EQ((proposals[0].listapplyinfo(0).nbit() & ToInt(SKILL_BIT::CRITICAL)) != 0, c.critical);
    }
}

TEST_F(SkillTest, OnlyTheFirstProposalOfAUseApplies) {
    StartBattle();
    Player& player = battle.GetPlayer();
    Player& enemy = battle.GetEnemy();
    const float hp = player.GetHPCur();
    const float attack = enemy.GetStat(STAT_TYPE::ATTACK);
    StartUse(kOther, kNormalAttack, 1);
    room.Raise(kOther, PhotonData_ProtoApplyCard(kOther, kNormalAttack, 1, {Outcome(0, 100.0f)}));
    // The same use proposed by the other client. Its 500 differs from the first 100, so applying
    // the later one, or both, would show in the HP.
    room.Raise(kMe, PhotonData_ProtoApplyCard(kOther, kNormalAttack, 1, {Outcome(0, 500.0f)}));
    Frame();
    EXPECT_FLOAT_EQ(player.GetHPCur(), hp - 100.0f);
    const float passive = TableManager::Instance().GetPassiveSkillList(kChar + 10)->front().m_fValue1;
    EXPECT_FLOAT_EQ(enemy.GetStat(STAT_TYPE::ATTACK), attack + passive) << "the attack passive of 40001 once";
    EXPECT_EQ(Raised<ProtoTurnEnd>(PhotonDataType::ProtoTurnEnd).size(), 1u) << "one turn end";
    // Once applied, a use is not proposed again either.
    const size_t proposals = Raised<ProtoApplyCard>(PhotonDataType::ProtoApplyCard).size();
    // The count was taken just before, so a new proposal for the settled use would raise it.
    battle.GetBattleSkill().ApplyCardSend(kOther, kNormalAttack, 1);
    EXPECT_EQ(Raised<ProtoApplyCard>(PhotonDataType::ProtoApplyCard).size(), proposals);
}

TEST_F(SkillTest, AStunnedNormalAttackPassesTheTurn) {
    StartBattle();
    Player& player = battle.GetPlayer();
    Player& enemy = battle.GetEnemy();
    enemy.GetBuff().AddBuff(&player, 330011, SKILL_TYPE::ACTION_STUN, 0.0f);
    const float hp = player.GetHPCur();
    room.Raise(kMe, PhotonData_ProtoUseCard(kOther, kNormalAttack, 1));
    Frame();
    EXPECT_NE(enemy.GetActionStateType(), ACTION_STATE::SKILL1) << "no swing";
    EXPECT_FALSE(enemy.IsStun()) << "the passed turn was the stun's one turn";
    // The use number counts as received although nothing was swung.
    EXPECT_EQ(enemy.GetPacketIndexReceive(PACKET_INDEX_TYPE::NORMAL_ATTACK), 1);
    EXPECT_TRUE(Raised<ProtoApplyCard>(PhotonDataType::ProtoApplyCard).empty()) << "no damage proposed";
    const auto turnEnds = Raised<ProtoTurnEnd>(PhotonDataType::ProtoTurnEnd);
    ASSERT_EQ(turnEnds.size(), 1u);
    EXPECT_EQ(turnEnds[0].nuid(), kOther);
    // The first frame only raised the turn end; its SP is checked after one more.
    Frame();
    EXPECT_FLOAT_EQ(player.GetHPCur(), hp);
    EXPECT_EQ(enemy.GetSP(), 2 + 2) << "the turn end pays its income";
    EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_DOING);
}

TEST_F(SkillTest, AnImmuneTargetTakesTheHitButNotTheDebuff) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    enemy.GetBuff().AddBuff(&enemy, 220011, SKILL_TYPE::BUFF_IMMUN, 0.0f);
    const float hp = enemy.GetHPCur();
    // Weakening Curse: a hit and an attack-down debuff on the target.
    StartUse(kMe, Pack(30003, 1, 0), 1);
    battle.GetBattleSkill().ApplyCardSend(kMe, Pack(30003, 1, 0), 1);
    const auto proposals = Raised<ProtoApplyCard>(PhotonDataType::ProtoApplyCard);
    ASSERT_EQ(proposals.size(), 1u);
    ASSERT_EQ(proposals[0].listapplyinfo_size(), 2);
    // The blocked debuff keeps its row, marked with the immune bit alone, so the proposal still
    // has one row for each of the card's two.
    EXPECT_EQ(proposals[0].listapplyinfo(1).nbit(), ToInt(SKILL_BIT::IMMUN));
    Frame();
    EXPECT_EQ(enemy.GetBuff().GetBuffInfo(SKILL_TYPE::ACTION_ATTACK_DOWN), nullptr);
    EXPECT_LT(enemy.GetHPCur(), hp);

    // A buff on the same target lands as usual.
    StartUse(kOther, Pack(kBuff, 1, 0), 1);
    // Number 1 again, but for the other fighter: the use already applied for kMe does not block
    // it.
    battle.GetBattleSkill().ApplyCardSend(kOther, Pack(kBuff, 1, 0), 1);
    Frame();
    EXPECT_NE(enemy.GetBuff().GetBuffInfo(SKILL_TYPE::BUFF_SHIELD), nullptr);
}

TEST_F(SkillTest, ANewShieldReplacesTheOld) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    StartUse(kOther, Pack(kBuff, 1, 0), 1);
    room.Raise(kOther, PhotonData_ProtoApplyCard(kOther, Pack(kBuff, 1, 0), 1, {Outcome(0, 40.0f)}));
    Frame();
    StartUse(kOther, Pack(kBuff, 1, 0), 2);
    // The second shield is smaller on purpose: adding them would give 65 and keeping the larger
    // 40, so only replacement gives 25.
    room.Raise(kOther, PhotonData_ProtoApplyCard(kOther, Pack(kBuff, 1, 0), 2, {Outcome(0, 25.0f)}));
    Frame();
    EXPECT_FLOAT_EQ(enemy.GetShield(), 25.0f);
    EXPECT_EQ(enemy.GetBuff().GetList().size(), 1u);
}

// An outcome must have one row for each of the card's rows: one short is refused whole.
TEST_F(SkillTest, AProposalWithTooFewOutcomesIsRefusedWhole) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    const float hp = enemy.GetHPCur();
    StartUse(kMe, Pack(30003, 1, 0), 1);
    LogCapture log;
    // The single row is valid in itself and would deal 10, so the unchanged HP below shows that no
    // part of a short proposal is applied.
    room.Raise(kMe, PhotonData_ProtoApplyCard(kMe, Pack(30003, 1, 0), 1, {Outcome(0, 10.0f)}));
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Battle message dropped: ProtoApplyCard from actor 1: 1 outcomes for "
                             "the 2 rows of card 30003"));
    EXPECT_EQ(enemy.GetBuff().GetBuffInfo(SKILL_TYPE::ACTION_ATTACK_DOWN), nullptr);
    EXPECT_FLOAT_EQ(enemy.GetHPCur(), hp);
}

}  // namespace
