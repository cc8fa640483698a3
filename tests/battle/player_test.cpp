/*
 * Checks one fighter's own accounts: HP and shield, SP, shop and inventory, and the stats used in
 * battle. HP and stat changes act at once, while purchases and rerolls are requests that are paid
 * only when the room returns them, so a frame has to run before their result is read. The enemy is
 * mostly used for values set directly or sent as the peer, and the local player for taps and
 * rerolls. The last test needs no battle and checks the rounding function alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleRound.h"
#include "net/BattleFixture.h"
#include "net/PhotonData_ProtoBuyShop.h"
#include "net/PhotonData_ProtoResetShop.h"
#include "platform/engine/Time.h"

namespace {

using PlayerTest = BattleFixture;

TEST_F(PlayerTest, TheShieldTakesDamageFirst) {
    struct Case {
        const char* name;
        float damage;
        float hpLost;
        float shieldLeft;
        bool shieldEntryLeft;
    };
    const Case cases[] = {
        {"30 against a shield of 50", 30.0f, 0.0f, 20.0f, true},
        {"50 against a shield of 50", 50.0f, 0.0f, 0.0f, false},
        {"80 against a shield of 50", 80.0f, 30.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartBattle();
        Player& enemy = battle.GetEnemy();
        enemy.GetBuff().AddBuff(&enemy, 210011, SKILL_TYPE::BUFF_SHIELD, 50.0f);
        enemy.SetShield(50.0f);
        const float hp = enemy.GetHPCur();
        // A negative amount is damage. Of 80, the shield takes 50 and the HP the remaining 30.
        enemy.SetHPCur(-c.damage);
        EXPECT_FLOAT_EQ(enemy.GetHPCur(), hp - c.hpLost);
        EXPECT_FLOAT_EQ(enemy.GetShield(), c.shieldLeft);
        // A hit of exactly 50 already uses the shield up, and its buff entry goes with it instead
        // of staying with nothing to absorb.
        EXPECT_EQ(enemy.GetBuff().GetBuffInfo(SKILL_TYPE::BUFF_SHIELD) != nullptr, c.shieldEntryLeft);
    }
}

TEST_F(PlayerTest, HealingStopsAtMaximumHP) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    const float max = enemy.GetStat(STAT_TYPE::HP);
    enemy.SetHPCur(-100.0f);
    // The heal is larger than the 100 lost, so without the cap the HP would end 400 above the
    // maximum.
    enemy.SetHPCur(500.0f);
    EXPECT_FLOAT_EQ(enemy.GetHPCur(), max);
}

TEST_F(PlayerTest, AFallEndsTheBattleForTheOtherSide) {
    struct Case {
        const char* name;
        bool local;
        int32_t winner;
    };
    for (const Case& c :
         {Case{"this client's fighter falls", true, kOther}, Case{"the other falls", false, kMe}}) {
        SCOPED_TRACE(c.name);
        Restart();
        StartBattle();
        Player& fighter = c.local ? battle.GetPlayer() : battle.GetEnemy();
        // Adding the negated HP makes the fall exact, and the battle ends within this call, before
        // any frame runs.
        fighter.SetHPCur(-fighter.GetHPCur());
        EXPECT_EQ(fighter.GetHPCur(), 0.0f);
        EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_END);
        // The UID raised is the survivor's, whichever side fell.
        EXPECT_EQ(LastResultRaised().nwinuid(), c.winner);
    }
}

TEST_F(PlayerTest, CopiesOfACardMergeIntoGrades) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    enemy.SetSP(10);
    // All five places offer the same card, so each purchase below is one more copy of it.
    room.Raise(kOther,
               PhotonData_ProtoResetShop(std::vector<BattleCardInfo>(5, BattleCardInfo{kBuff, 1, 1})));
    Frame();
    struct Step {
        const char* name;
        int32_t grade0;
        int32_t grade1;  // 0: empty
    };
    const Step steps[] = {
        {"first copy: grade 1 in place 0", 1, 0},
        {"second copy: place 0 becomes grade 2", 2, 0},
        {"third copy: a new grade 1 in place 1", 2, 1},
        {"fourth copy: place 1 merges into place 0, grade 3, and is emptied", 3, 0},
    };
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(steps[i].name);
        // Bought from a different place each time, since a purchase empties its place. The fourth
        // copy merges twice: with place 1 into grade 2, then with the grade 2 in place 0 into
        // grade 3.
        EnemyBuys(i);
        const auto& inven = enemy.GetInven();
        EXPECT_EQ(inven[0].m_nCardID, kBuff);
        EXPECT_EQ(inven[0].m_nGrade, steps[i].grade0);
        EXPECT_EQ(inven[1].IsEmpty(), steps[i].grade1 == 0);
        if (steps[i].grade1 != 0) {
            EXPECT_EQ(inven[1].m_nGrade, steps[i].grade1);
        }
    }
    // 10 SP less 1 for the reroll and 4 for the copies leaves 5; the merges themselves cost
    // nothing.
    EXPECT_EQ(enemy.GetSP(), 10 - 1 - 4) << "the new shop over a full one costs 1, each copy 1";
}

TEST_F(PlayerTest, AFullInventoryTakesOnlyACardWithAGradeOneCopy) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    // Enough for the five purchases and both rerolls, so a refusal below comes from the inventory
    // and not from the SP.
    enemy.SetSP(20);
    // The deck's first five cards are five different ones: they fill the five places.
    for (int32_t i = 0; i < 5; ++i) {
        EnemyBuys(i);
    }
    // Fills the whole shop with one card, so that place 0 can be asked about whichever card is
    // offered.
    auto offer = [this](int32_t cardID) {
        room.Raise(kOther,
                   PhotonData_ProtoResetShop(std::vector<BattleCardInfo>(5, BattleCardInfo{cardID, 1, 1})));
        Frame();
    };
    offer(31003);
    EXPECT_FALSE(enemy.CheckBuyShop(0)) << "no place is empty and none holds a grade-1 copy";
    // The inventory is as full as before, but this copy would merge into grade 2 and so needs no
    // place of its own.
    offer(kAction);
    EXPECT_TRUE(enemy.CheckBuyShop(0)) << "place 0 holds kAction at grade 1";
}

TEST_F(PlayerTest, ARerollCostsOneSPAndNotTwiceWithinHalfASecond) {
    StartBattle();
    Player& player = battle.GetPlayer();
    player.SetSP(5);
    // The count is taken first because the shops already sent are in the same list.
    const size_t shopsBefore = Raised<ProtoResetShop>(PhotonDataType::ProtoResetShop).size();
    // Each reroll is paid when the room returns it.
    player.ResetShop(false);
    Frame();
    EXPECT_EQ(player.GetSP(), 4);
    // The SP would cover this one, so only the lock can stop it.
    player.ResetShop(false);
    Frame();
    EXPECT_EQ(player.GetSP(), 4) << "locked for 0.5 s";
    battle.SetBattleState(BATTLE_STATE::BATTLE_ACTION);  // the battle's time runs, no gauges fill
    // The lock runs on the battle's time, which OnUpdate advances, so it is called here alongside
    // each frame. The 31 passes have to take that time beyond half a second.
    for (int i = 0; i < 31; ++i) {
        Frame();
        battle.OnUpdate();
    }
    player.ResetShop(false);
    Frame();
    EXPECT_EQ(player.GetSP(), 3);
    // Three rerolls were asked for and two were sent: the locked one raised no message at all.
    EXPECT_EQ(Raised<ProtoResetShop>(PhotonDataType::ProtoResetShop).size(), shopsBefore + 2);
}

TEST_F(PlayerTest, BuyingTheLastShopCardRerollsForFree) {
    StartBattle();
    Player& player = battle.GetPlayer();
    player.SetSP(5);
    // Five taps at once: each waits for the room to return the one before.
    for (int32_t i = 0; i < 5; ++i) {
        player.OnClickCardItem(BATTLE_CARD_UI_TYPE::SHOP, i);
    }
    // More frames than taps, leaving room for the reroll that follows the last purchase.
    for (int i = 0; i < 8; ++i) {
        Frame();
    }
    // The 5 SP cover the five cards exactly, so a reroll that cost anything could not be paid.
    EXPECT_EQ(player.GetSP(), 0) << "five purchases, the reroll after them free";
    EXPECT_FALSE(player.CheckShopClear());
    EXPECT_EQ(Raised<ProtoBuyShop>(PhotonDataType::ProtoBuyShop).size(), 5u);
    // The shop refills once, after the fifth purchase, and not after the earlier ones.
    EXPECT_EQ(Raised<ProtoResetShop>(PhotonDataType::ProtoResetShop).size(), 1u);
}

// A battle stat is the stat times (1 + (up % − down %) / 100); the critical rate's up adds points.
TEST_F(PlayerTest, BattleStatsAddUpsAndTakeDowns) {
    struct Entry {
        int32_t skillID;
        SKILL_TYPE type;
        float value;
    };
    struct Case {
        const char* name;
        STAT_TYPE stat;
        float base;
        std::vector<Entry> entries;
        float expected;
    };
    const Entry attackUp{200011, SKILL_TYPE::BUFF_ATTACK_UP, 40.0f};
    const Entry attackDown{300031, SKILL_TYPE::ACTION_ATTACK_DOWN, 25.0f};
    const Entry speedUp{210021, SKILL_TYPE::BUFF_SPEED_UP, 40.0f};
    const Entry speedDown{310021, SKILL_TYPE::ACTION_SPEED_DOWN, 25.0f};
    const Entry defenceUp{200021, SKILL_TYPE::BUFF_DEFENCE_UP, 40.0f};
    const Entry defenceDown{310031, SKILL_TYPE::ACTION_DEFENCE_DOWN, 25.0f};
    // Ups and downs are summed before they are applied: 50 with 40 % up and 25 % down is 50 × 1.15
    // = 57.5, where applying one after the other would give 52.5. With 500 % down the factor would
    // be -4 and the attack -200, so the result is held at 0.
    const Case cases[] = {
        {"attack 50, up 40 %", STAT_TYPE::ATTACK, 50.0f, {attackUp}, 70.0f},
        {"attack 50, down 25 %", STAT_TYPE::ATTACK, 50.0f, {attackDown}, 37.5f},
        {"attack 50, up 40 % and down 25 %", STAT_TYPE::ATTACK, 50.0f, {attackUp, attackDown}, 57.5f},
        {"speed 1.5, up 40 %", STAT_TYPE::SPEED, 1.5f, {speedUp}, 2.1f},
        {"speed 1.5, down 25 %", STAT_TYPE::SPEED, 1.5f, {speedDown}, 1.125f},
        {"speed 1.5, up 40 % and down 25 %", STAT_TYPE::SPEED, 1.5f, {speedUp, speedDown}, 1.725f},
        {"defence 20, up 40 %", STAT_TYPE::DEFENSE, 20.0f, {defenceUp}, 28.0f},
        {"defence 20, down 25 %", STAT_TYPE::DEFENSE, 20.0f, {defenceDown}, 15.0f},
        {"defence 20, up 40 % and down 25 %", STAT_TYPE::DEFENSE, 20.0f, {defenceUp, defenceDown}, 23.0f},
        {"critical rate 10, up 20 points (not 20 % of 10)",
         STAT_TYPE::CRI_RATE,
         10.0f,
         {{210031, SKILL_TYPE::BUFF_CRITICAL_RATE_UP, 20.0f}},
         30.0f},
        {"an up of another stat changes nothing", STAT_TYPE::DEFENSE, 20.0f, {attackUp, speedDown}, 20.0f},
        {"attack 50, down 500 %: never below 0",
         STAT_TYPE::ATTACK,
         50.0f,
         {{300031, SKILL_TYPE::ACTION_ATTACK_DOWN, 500.0f}},
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartBattle();
        Player& enemy = battle.GetEnemy();
        // The base is set by hand, so the expected numbers do not depend on the character's table
        // values.
        enemy.SetStat(c.stat, c.base);
        for (const Entry& e : c.entries) {
            enemy.GetBuff().AddBuff(&enemy, e.skillID, e.type, e.value);
        }
        EXPECT_FLOAT_EQ(enemy.GetBattleStat(c.stat), c.expected);
    }
}

TEST(BattleRoundTest, HalvesGoToEven) {
    struct Case {
        float value;
        float rounded;
    };
    // The halves are exact in a float, so they are true ties: 2.5 goes down to 2 and 3.5 up to 4,
    // and the sign makes no difference. 12.4 and 2.51 are no ties and go to the nearest whole
    // number.
    for (const Case& c : {Case{2.5f, 2.0f}, Case{3.5f, 4.0f}, Case{-2.5f, -2.0f}, Case{64.5f, 64.0f},
                          Case{61.5f, 62.0f}, Case{12.4f, 12.0f}, Case{2.51f, 3.0f}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded);
    }
}

}  // namespace
