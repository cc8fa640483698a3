// The new user's first battle, led by the tutorial's panels: the battle waits while a panel is up,
// each panel's button does its step's action once, the opponent is the player's copy and never
// attacks, the first shop is fixed, and the end clears the user's tutorial flag.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BattleUiFixture.h"
#include "frame/EnumInfo.h"
#include "frame/TutorialManager.h"
#include "frame/UITutorial.h"
#include "platform/ui/Button.h"

namespace {

// Table ids of the two cards in the fixed first shop, one of the first and two of the second. The
// whole-battle test relies on that mix: it plays the HP card, then merges the two attack cards to
// grade 2.
constexpr int32_t kHPCard = 10004;
constexpr int32_t kAttackCard = 31001;

}  // namespace

class TutorialBattleTest : public BattleUiTest {
protected:
    // Reached through Instance() and shared by the tests of one run, so what Init starts must be
    // undone by Reset in TearDown, or the next test could begin in the middle of a tutorial.
    TutorialManager& tutorial = TutorialManager::Instance();

    void SetUp() override {
        BattleUiTest::SetUp();
        // A failure here skips the test body, but TearDown still runs, so Reset must cope with a
        // tutorial that Init never started.
        ASSERT_TRUE(UserManager::Instance().GetTutorial()) << "a new user has the tutorial ahead";
        battle.SetAIMode(true);
        battle.SetBattleType(BATTLE_TYPE::RATING);
        tutorial.Init();
    }
    void TearDown() override {
        tutorial.Reset();
        BattleUiTest::TearDown();
    }

    static UITutorial* Overlay() {
        GameObject* overlay = UIManager::Instance().GetPopupParent()->Find("UITutorial");
        return overlay != nullptr && overlay->activeSelf() ? overlay->GetComponent<UITutorial>() : nullptr;
    }
    static TUTORIAL_STEP Step(int n) { return static_cast<TUTORIAL_STEP>(n); }
    // The panel of `n` alone is up.
    bool Showing(int n) const {
        UITutorial* overlay = Overlay();
        if (overlay == nullptr || !overlay->GetShowUI() || tutorial.GetTutorialStep() != Step(n)) {
            return false;
        }
        for (int other = 1; other <= 15; ++other) {
            if (overlay->GetStepPanel(Step(other))->activeSelf() != (other == n)) {
                return false;
            }
        }
        return true;
    }
    // The button of panel `n`, pressed whether its panel is up or not.
    static void Press(int n) {
        GameObject* button = Overlay()->GetStepPanel(Step(n))->Find("Btn");
        ASSERT_NE(button, nullptr) << "panel " << n << " has no button";
        button->GetComponent<Button>()->onClick.Invoke();
    }
    bool FramesUntilShowing(int n, int nMaxFrames = 600) {
        for (int i = 0; i < nMaxFrames && !Showing(n); ++i) {
            Frame();
        }
        return Showing(n);
    }
    // The match the tutorial's start makes: this client and its copy as the computer opponent.
    void StartTutorialBattle() {
        // The new user's deck holds both cards of the fixed shop.
        ProtoBattleUser user = MakeUser(kMe);
        user.set_listcardid(1, kHPCard);
        room.Raise(kMe, PhotonData_ProtoBattleUser(user));
        battle.SendBattleUserAI(user, true);
        ASSERT_TRUE(FramesUntil(BATTLE_STATE::BATTLE_DOING, 600));
        ASSERT_TRUE(FramesUntilShowing(2));
    }
    std::vector<ProtoUseCard> UsesOf(int32_t nUID) const {
        std::vector<ProtoUseCard> uses = Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard);
        std::erase_if(uses, [nUID](const ProtoUseCard& use) { return use.nuid() != nUID; });
        return uses;
    }
    static std::vector<int32_t> Ids(const std::vector<BattleCardInfo>& places) {
        std::vector<int32_t> ids;
        for (const BattleCardInfo& place : places) {
            ids.push_back(place.m_nCardID);
        }
        return ids;
    }
    // While a panel is up nothing moves: gauges, action states, uses and turn ends stay as they are.
    void ExpectTheBattleWaits(const char* where) {
        const float playerGauge = battle.GetPlayer().GetSpeedGauge();
        const float enemyGauge = battle.GetEnemy().GetSpeedGauge();
        const ACTION_STATE playerState = battle.GetPlayer().GetActionStateType();
        const size_t uses = Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard).size();
        const size_t turnEnds = Raised<ProtoTurnEnd>(PhotonDataType::ProtoTurnEnd).size();
        Frames(90);
        EXPECT_EQ(battle.GetPlayer().GetSpeedGauge(), playerGauge) << where;
        EXPECT_EQ(battle.GetEnemy().GetSpeedGauge(), enemyGauge) << where;
        EXPECT_EQ(battle.GetPlayer().GetActionStateType(), playerState) << where;
        EXPECT_EQ(Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard).size(), uses) << where;
        EXPECT_EQ(Raised<ProtoTurnEnd>(PhotonDataType::ProtoTurnEnd).size(), turnEnds) << where;
    }
};

TEST_F(TutorialBattleTest, ThePanelsLeadThroughTheWholeBattleAndTheEndClearsTheFlag) {
    ASSERT_TRUE(Showing(1)) << "the start panel shows in the lobby";
    StartTutorialBattle();

    const Player& me = battle.GetPlayer();
    const Player& copy = battle.GetEnemy();
    EXPECT_EQ(copy.GetUID(), kMe + 1);
    EXPECT_EQ(copy.GetCharID(), me.GetCharID()) << "the opponent is a copy of the player";
    EXPECT_EQ(copy.GetCharLevel(), me.GetCharLevel());
    EXPECT_EQ(copy.GetRating(), me.GetRating());
    EXPECT_EQ(Ids(copy.GetCardHave()), Ids(me.GetCardHave()));
    for (const Player* fighter : {&me, &copy}) {
        const std::vector<int32_t> shop = Ids(fighter->GetShop());
        EXPECT_EQ(std::vector<int32_t>(shop.begin(), shop.begin() + 3),
                  (std::vector<int32_t>{kHPCard, kAttackCard, kAttackCard}))
            << "the first shop of the tutorial is fixed";
    }
    ExpectTheBattleWaits("gauge explanation");

    Press(2);
    ASSERT_TRUE(FramesUntilShowing(4)) << "the next panel waits for a full gauge";
    EXPECT_GE(me.GetSpeedGauge(), GameDefine::m_fSpeedGaugeMax);
    ExpectTheBattleWaits("full gauge");
    EXPECT_TRUE(UsesOf(kMe).empty()) << "nothing attacks before the tutorial asks";

    Press(4);
    ASSERT_TRUE(FramesUntilShowing(6)) << "the attack lands and the SP panel holds its turn end";
    ASSERT_EQ(UsesOf(kMe).size(), 1u) << "one tap, one attack";
    EXPECT_EQ(UsesOf(kMe).front().nskillvalue(), kNormalAttack);
    EXPECT_TRUE(Raised<ProtoTurnEnd>(PhotonDataType::ProtoTurnEnd).empty());
    const float enemyHP = copy.GetHPCur();

    Press(6);
    ASSERT_TRUE(FramesUntilShowing(7));
    // The turn end comes back through the room while the panel is up.
    Frames(5);
    EXPECT_EQ(Raised<ProtoTurnEnd>(PhotonDataType::ProtoTurnEnd).size(), 1u);
    EXPECT_EQ(me.GetSP(), GameDefine::m_nStartSP + GameDefine::m_nStartSPUP);

    Press(7);
    ASSERT_TRUE(Showing(8));
    Frames(2);  // the purchase counts when the room returns it
    EXPECT_EQ(me.GetInven()[0].m_nCardID, kHPCard);
    const float maxHP = me.GetStat(STAT_TYPE::HP);
    Press(8);
    ASSERT_TRUE(FramesUntilShowing(9)) << "the HP card's rise brings the next panel";
    EXPECT_GT(me.GetStat(STAT_TYPE::HP), maxHP);

    Press(9);
    ASSERT_TRUE(Showing(10));
    Press(10);
    ASSERT_TRUE(Showing(11));
    Press(11);
    ASSERT_TRUE(Showing(12));
    Frames(6);  // the two purchases come back from the room one after the other
    EXPECT_EQ(me.GetInven()[0].m_nCardID, kAttackCard);
    EXPECT_EQ(me.GetInven()[0].m_nGrade, 2) << "the second copy merges";
    EXPECT_EQ(me.GetSP(), 1);
    Press(12);
    ASSERT_TRUE(Showing(13));
    Press(13);
    ASSERT_TRUE(Showing(14));
    Press(14);
    ASSERT_TRUE(FramesUntilShowing(15)) << "the merged card's hit brings the end panel";
    EXPECT_LT(copy.GetHPCur(), enemyHP);
    EXPECT_TRUE(UsesOf(kMe + 1).empty()) << "the opponent never attacked";
    EXPECT_TRUE(UserManager::Instance().GetTutorial());

    Press(15);
    EXPECT_FALSE(UserManager::Instance().GetTutorial()) << "the end clears the user's flag";
    EXPECT_FALSE(tutorial.IsRunning());
    EXPECT_EQ(Overlay(), nullptr) << "the overlay is given back";
    // The battle goes on by the normal rules: the opponent's full gauge now attacks.
    for (int i = 0; i < 600 && UsesOf(kMe + 1).empty(); ++i) {
        Frame();
    }
    EXPECT_FALSE(UsesOf(kMe + 1).empty());
}

// Each panel's button acts only at its own step; at any other it does nothing at all.
TEST_F(TutorialBattleTest, AStepsButtonActsOnlyAtItsStep) {
    StartTutorialBattle();
    Press(2);
    ASSERT_TRUE(FramesUntilShowing(4));
    // Step 4 is sampled with an attack pending and step 7 with a purchase pending. The order
    // matters: the second pass starts from panel 4, still up after the stray presses, and goes on
    // through 6 to 7.
    for (int shown : {4, 7}) {
        if (shown == 7) {
            Press(4);
            ASSERT_TRUE(FramesUntilShowing(6));
            Press(6);
            ASSERT_TRUE(FramesUntilShowing(7));
        }
        const std::vector<int32_t> shop = Ids(battle.GetPlayer().GetShop());
        const std::vector<int32_t> inven = Ids(battle.GetPlayer().GetInven());
        const size_t uses = Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard).size();
        const size_t turnEnds = Raised<ProtoTurnEnd>(PhotonDataType::ProtoTurnEnd).size();
        for (int other = 1; other <= 15; ++other) {
            // The shown panel's own button would advance the tutorial, and a panel without a
            // button would make Press fail, so both are passed over.
            if (other == shown || Overlay()->GetStepPanel(Step(other))->Find("Btn") == nullptr) {
                continue;
            }
            Press(other);
            Frames(2);
            EXPECT_TRUE(Showing(shown)) << "button " << other << " at step " << shown;
        }
        EXPECT_EQ(Ids(battle.GetPlayer().GetShop()), shop) << "at step " << shown;
        EXPECT_EQ(Ids(battle.GetPlayer().GetInven()), inven) << "at step " << shown;
        EXPECT_EQ(Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard).size(), uses) << "at step " << shown;
        EXPECT_EQ(Raised<ProtoTurnEnd>(PhotonDataType::ProtoTurnEnd).size(), turnEnds) << "at step " << shown;
        EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_DOING);
    }
}
