/*
 * Checks what the battle announces for a computer opponent, which card grades that opponent plays
 * and how quickly it decides. The tests drive the battle or its AI directly and then read back, by
 * message type, what was raised to the room. Messages pile up over a test, so a loop that judges
 * one case at a time has to remember how many were there before it began.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "account/UserManager.h"
#include "frame/UtilityClass.h"
#include "net/BattleFixture.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "tables/TableAIInfo.h"

namespace {

using BattleAITest = BattleFixture;

// Ratings of class 1 and of the top class.
constexpr int32_t kClassOneRating = 50;
constexpr int32_t kTopRating = 8200;

TEST_F(BattleAITest, AClassOnePlayerAlwaysMeetsTheStarterCharacter) {
    Random::InitState(7);
    ProtoBattleUser user = MakeUser(kMe);
    user.set_nrating(kClassOneRating);
    for (int i = 0; i < 40; ++i) {
        battle.SendBattleUserAI(user, false);
    }
    const auto sent = Raised<ProtoBattleUser>(PhotonDataType::ProtoBattleUser);
    ASSERT_EQ(sent.size(), 40u);
    // One user message per call, 40 in all; the computer takes the UID right after the player's.
    for (const ProtoBattleUser& ai : sent) {
        EXPECT_EQ(ai.nuid(), kMe + 1);
        EXPECT_EQ(ai.ncharid(), 40001);
        EXPECT_GE(ai.nrating(), 0);
    }
    EXPECT_EQ(Raised<ProtoTableAICardID>(PhotonDataType::ProtoTableAICardID).size(), 40u);
}

TEST_F(BattleAITest, InTheTutorialTheOpponentIsACopyOfThePlayer) {
    battle.SendBattleUserAI(MakeUser(kMe), true);
    const auto sent = Raised<ProtoBattleUser>(PhotonDataType::ProtoBattleUser);
    ASSERT_EQ(sent.size(), 1u);
    ProtoBattleUser expected = MakeUser(kMe);
    expected.set_nuid(kMe + 1);
    // Comparing the serialized bytes covers every field at once, so the UID set above is the one
    // difference allowed.
    EXPECT_EQ(sent[0].SerializeAsString(), expected.SerializeAsString());
    EXPECT_TRUE(Raised<ProtoTableAICardID>(PhotonDataType::ProtoTableAICardID).empty());
}

// The top class plays grade 3 most often: the grades it plays show whether SP limits them.
TEST_F(BattleAITest, TheComputerNeverPlaysAGradeAboveItsSP) {
    struct Case {
        const char* name;
        int32_t sp;
        int32_t maxGrade;  // 0: plays nothing
    };
    const Case cases[] = {{"SP 0", 0, 0}, {"SP 1", 1, 1}, {"SP 2", 2, 2}, {"SP 3", 3, 3}};
    Random::InitState(11);
    StartBattleAI();
    UserManager::Instance().GetUserData().m_nRating = kTopRating;
    BattleAI& ai = battle.GetBattleAI();
    ai.ReceiveTableAICardID(10, UtilityClass::GetClass(kTopRating));
    ASSERT_NE(ai.GetTableAIInfo(), nullptr);
    Player& enemy = battle.GetEnemy();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Uses of the earlier cases are still in the list; entries from this index on belong to
        // this case.
        const size_t before = Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard).size();
        for (int decision = 0; decision < 60; ++decision) {
            enemy.SetSP(c.sp);
            ai.ResetSkillTime();
            // Until the decision: the timer then starts again from 0.
            float last = -1.0f;
            // Starting from -1 lets the loop run even with the timer at 0. Each pass adds a third
            // of a second, and a decision puts the timer back to 0, which is no longer above last.
            while (ai.GetSkillTime() > last) {
                last = ai.GetSkillTime();
                ai.OnUpdateAI(1.0f / 3.0f);
            }
            // The use comes back from the room: its grade is paid then, on every client alike.
            Frame();
            EXPECT_GE(enemy.GetSP(), 0) << "a grade-g card costs g SP";
        }
        const auto uses = Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard);
        int32_t highest = 0;
        for (size_t i = before; i < uses.size(); ++i) {
            // The tens digit is the grade and the last digit the inventory index: a value ending
            // in 30 is grade 3 from place 0.
            highest = std::max(highest, (uses[i].nskillvalue() / 10) % 10);
            EXPECT_EQ(uses[i].nskillvalue() % 10, 0) << "played with inventory index 0";
        }
        // Equality checks both sides: no grade above the SP, and the highest affordable one does
        // come up.
        EXPECT_EQ(highest, c.maxGrade);
        EXPECT_EQ(uses.size() - before, c.sp == 0 ? 0u : 60u);
    }
}

TEST_F(BattleAITest, DecisionsComeFasterAsTheIncomeRises) {
    StartBattleAI();
    BattleAI& ai = battle.GetBattleAI();
    ai.ReceiveTableAICardID(1, 1);
    const TableAIInfo& row = *ai.GetTableAIInfo();
    for (int32_t spUp : {2, 3, 4}) {
        SCOPED_TRACE(spUp);
        // An income of 2, 3 or 4 scales the table's waiting range by 1.0, 0.8 or 0.6.
        const float f = 1.0f - 0.2f * static_cast<float>(spUp - 2);
        battle.GetEnemy().SetSPUp(spUp);
        for (int i = 0; i < 20; ++i) {
            // The wait is drawn on the reset, so the income has to be set before it.
            ai.ResetSkillTime();
            EXPECT_GE(ai.GetSkillTimeNext(), f * row.m_fSkillTimeMin - 1e-4f);
            EXPECT_LE(ai.GetSkillTimeNext(), f * row.m_fSkillTimeMax + 1e-4f);
        }
    }
}

}  // namespace
