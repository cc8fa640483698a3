// The fighter panels: bars, rank, buff icons with their turns, the floating texts, effects, and
// the quiet of a rejoin replay.

#include <gtest/gtest.h>

#include <functional>

#include "BattleUiFixture.h"
#include "battle_ui/EffectData.h"
#include "battle_ui/IconBuff.h"
#include "platform/anim/TweenManager.h"
#include "platform/ui/Image.h"

namespace {

// Attack up for three turns (card 20001, grade 2), poison and attack down for three (30002, 30003).
constexpr int32_t kAttackUp = 200012;
// The last digit is the grade and the digits before it the card: 300022 is card 30002 at grade 2.
constexpr int32_t kPoison = 300022;
constexpr int32_t kAttackDown = 300032;

// Fill is a share of the whole image from 0 to 1. The path has to lead to an object that carries
// an Image.
float FillOf(const std::string& path) {
    return BattleUiTest::Element(path)->GetComponent<Image>()->fillAmount();
}

}  // namespace

// Both bars are measured against the hit point maximum plus the shield, not against the maximum
// alone, while the text leaves the shield out.
TEST_F(BattleUiTest, HPBarsShowHitPointsAndShieldOfTheWholeBar) {
    StartScreenBattle();
    Player& player = battle.GetPlayer();
    player.SetStat(STAT_TYPE::HP, 1000.0f);
    player.SetHPCur(1000.0f);
    // The argument is a change and not a new value: from 1000 it leaves 800.
    player.SetHPCur(-200.0f);
    player.SetShield(200.0f);
    // The whole is 1000 + 200 = 1200. The hit points fill 800 / 1200 = 0.667, and the shield bar
    // ends at (800 + 200) / 1200 = 0.833, so it includes the part covered by the hit points.
    EXPECT_NEAR(FillOf("Battle/BattleUI/Player/HPGauge/ImgHP"), 0.667f, 0.001f);
    EXPECT_NEAR(FillOf("Battle/BattleUI/Player/HPGauge/ImgShield"), 0.833f, 0.001f);
    EXPECT_EQ(TextAt("Battle/BattleUI/Player/HPGauge/TextHP"), "800 / 1000");
    player.SetSpeedGauge(0.25f);
    EXPECT_NEAR(FillOf("Battle/BattleUI/Player/SpeedGauge/ImgSpeed"), 0.25f, 1e-6f);
}

// Rank icons go by four rating classes: classes 1 to 3 show the first, class 4 the second.
TEST_F(BattleUiTest, RankIconAndNameFollowTheFightersRating) {
    StartScreenBattle();
    Player& enemy = battle.GetEnemy();
    for (int32_t rating : {0, 1000, 1500, 2200, 3000}) {
        // A fresh user each round leaves the rating as the one thing that changes, so the name has
        // to stay "other" throughout.
        ProtoBattleUser user = MakeUser(kOther);
        user.set_nrating(rating);
        enemy.Reset(user);
        battle.LoadChars();
        const int32_t nClass = UtilityClass::GetClass(rating);
        // The division drops its remainder: class 3 gives 3 / 4 + 1 = 1, classes 4 to 7 give 2,
        // and class 8 gives 3.
        const Sprite* expected = AtlasManager::Instance().GetSprite(
            ATLAS_TYPE::Lobby, UtilityClass::StrFormat("RankIcon_{0}", nClass / 4 + 1));
        EXPECT_EQ(Element("Battle/BattleUI/Enemy/RankIcon/Class")->GetComponent<Image>()->sprite, expected)
            << "rating " << rating;
        EXPECT_EQ(TextAt("Battle/BattleUI/Enemy/RankIcon/Lv"), std::to_string(nClass));
        EXPECT_EQ(TextAt("Battle/BattleUI/Enemy/UserID/TextName"), "other");
    }
}

// An icon per buff in the order of the fighter's list, with the turns it has left, gone with its buff.
TEST_F(BattleUiTest, BuffIconsLiveAsLongAsTheirBuffsAndShowTheTurnsLeft) {
    // No frame runs between a change to the list and its check, so the icons have to follow the
    // list within the call that changes it.
    StartScreenBattle();
    Player& enemy = battle.GetEnemy();
    Player& player = battle.GetPlayer();
    UIPlayer& panel = screen().GetUIPlayer(PLAYER_TYPE::ENEMY);
    Buff& buffs = enemy.GetBuff();
    auto expectIconsMatch = [&](const char* when) {
        const auto& icons = panel.GetIconBuffs();
        // The sizes are compared first because the loop indexes both lists with one counter. A
        // failed ASSERT leaves just this lambda; the test body goes on with its next step.
        ASSERT_EQ(icons.size(), buffs.GetList().size()) << when;
        for (size_t i = 0; i < icons.size(); ++i) {
            ASSERT_NE(icons[i].get(), nullptr) << when;
            EXPECT_TRUE(icons[i]->gameObject()->activeSelf()) << when;
            // Comparing place by place pins the order as well as the content, so an icon removed
            // from the wrong place fails here.
            EXPECT_EQ(icons[i]->GetBuffInfo().m_eSkillType, buffs.GetList()[i].m_eSkillType) << when;
            EXPECT_EQ(icons[i]->gameObject()->Find("TurnText")->GetComponent<Text>()->text,
                      std::to_string(static_cast<int32_t>(buffs.GetList()[i].m_nTurn)))
                << when << ", icon " << i;
        }
    };
    buffs.AddBuff(&player, kPoison, SKILL_TYPE::ACTION_CONTINUE_DAMAGE, 3.0f);
    buffs.AddBuff(&player, kAttackDown, SKILL_TYPE::ACTION_ATTACK_DOWN, 15.0f);
    expectIconsMatch("two debuffs");
    const GameObject* first = panel.GetIconBuffs()[0]->gameObject();
    // Mirrored under the mirrored list of the opponent, so the picture reads the right way.
    EXPECT_EQ(first->rectTransform().localScale.x, -1.0f);

    // ProcessTurn needs a list to write to; the test looks at the buffs themselves and never reads
    // it.
    std::vector<ProtoClassTurnEndBuff> out;
    buffs.ProcessTurn(out);
    expectIconsMatch("one turn");
    buffs.AddBuff(&player, kPoison, SKILL_TYPE::ACTION_CONTINUE_DAMAGE, 4.0f);
    expectIconsMatch("poison laid again");
    // Attack down was laid for three turns and had one processed above, so these two end it: 3 - 1
    // - 2 = 0. The poison laid again after the first turn outlasts it, which leaves one buff.
    buffs.ProcessTurn(out);
    buffs.ProcessTurn(out);
    expectIconsMatch("attack down gone");
    ASSERT_EQ(buffs.GetList().size(), 1U);
    buffs.RemoveBuffCount(1, BUFF_TYPE::DEBUFF);
    expectIconsMatch("cleansed");
    EXPECT_TRUE(panel.GetIconBuffs().empty());

    // The counter-check to the mirrored icon: on the player's own side the scale stays at 1.
    player.GetBuff().AddBuff(&player, kAttackUp, SKILL_TYPE::BUFF_ATTACK_UP, 20.0f);
    ASSERT_EQ(screen().GetUIPlayer(PLAYER_TYPE::PLAYER).GetIconBuffs().size(), 1U);
    EXPECT_EQ(screen()
                  .GetUIPlayer(PLAYER_TYPE::PLAYER)
                  .GetIconBuffs()[0]
                  ->gameObject()
                  ->rectTransform()
                  .localScale.x,
              1.0f);
    player.GetBuff().Reset(&player);
    EXPECT_TRUE(screen().GetUIPlayer(PLAYER_TYPE::PLAYER).GetIconBuffs().empty());
}

// A buff's effect stays on its fighter while the buff lasts and leaves through "Off".
TEST_F(BattleUiTest, BuffEffectStaysUntilItsBuffEndsThenPlaysOff) {
    StartScreenBattle();
    Player& player = battle.GetPlayer();
    GameObject* parent = screen().GetUIPlayer(PLAYER_TYPE::PLAYER).GetEffectParent();
    ASSERT_NE(parent, nullptr);
    // The effect is attached within this call, without a frame, and the count is asserted before
    // GetChild(0) reads the child.
    player.GetBuff().AddBuff(&player, kAttackUp, SKILL_TYPE::BUFF_ATTACK_UP, 20.0f);
    ASSERT_EQ(parent->childCount(), 1);
    EffectData* effect = parent->GetChild(0)->GetComponent<EffectData>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->EffectTimeing, CARD_TIMING::BUFF);
    // A long wait without a turn: frames alone must not end the effect, since only processed turns
    // use up the buff.
    Frames(120);
    EXPECT_EQ(effect->GetAniState(), ANI_STATE::IDLE);
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    std::vector<ProtoClassTurnEndBuff> out;
    // Three turns are the whole life of this buff; the third one ends it.
    for (int i = 0; i < 3; ++i) {
        player.GetBuff().ProcessTurn(out);
    }
    // The switch to OFF comes with the last turn itself. The object stays under its parent until
    // that animation has played, which the frames below allow for.
    EXPECT_EQ(effect->GetAniState(), ANI_STATE::OFF);
    Frames(30);
    // The pointer is still read after the effect has left its parent, so this relies on the pool
    // hiding the object and keeping it alive.
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    EXPECT_EQ(parent->childCount(), 0);
}

// Six texts float at once; a seventh in the same moment is not shown.
TEST_F(BattleUiTest, SevenDamageTextsShowSixAndEachHidesAgain) {
    StartScreenBattle();
    const Player& enemy = battle.GetEnemy();
    // Only the first text is passed as critical, so the two animation states can be told apart
    // below. No frame runs inside the loop, so no text can finish and free its place for the
    // seventh.
    for (int i = 0; i < 7; ++i) {
        screen().ShowDamage(enemy, "Damage " + std::to_string(i), CARD_TYPE::ACTION, i == 0);
    }
    EXPECT_EQ(ShownDamageTexts(PLAYER_TYPE::ENEMY), 6);
    EXPECT_EQ(ShownDamageTexts(PLAYER_TYPE::PLAYER), 0);
    // A reference, so the checks after the frames see the current state of the same place.
    const UIPlayer::DamageInfo& first = screen().GetUIPlayer(PLAYER_TYPE::ENEMY).GetDamageInfo(0);
    EXPECT_EQ(first.m_text->text, "Damage 0");
    EXPECT_EQ(first.m_ani->currentStateName(), "CriDamage");
    EXPECT_EQ(screen().GetUIPlayer(PLAYER_TYPE::ENEMY).GetDamageInfo(1).m_ani->currentStateName(), "Damage");
    // A copy taken before the text floats. The place is used again, and a position that was not
    // put back would make later texts start further and further off.
    const Vector2 start = first.m_text->gameObject()->rectTransform().anchoredPosition;
    Frames(45);
    EXPECT_EQ(ShownDamageTexts(PLAYER_TYPE::ENEMY), 0);
    EXPECT_EQ(first.m_text->gameObject()->rectTransform().anchoredPosition, start);
}

// What a replay must not show, one case each; the same call shows it once the replay is over.
struct QuietCase {
    // Becomes the end of the test's name, so it has to be unique in the list and made of letters,
    // digits and underscores, as GoogleTest demands.
    const char* m_strName;
    std::function<void()> m_fnShow;
    // May run frames of its own when the thing shown needs time to appear, as the camera shake
    // does.
    std::function<bool()> m_fnShown;
};

// The parameter is an index into QuietCases(), not the case itself.
class ReplayQuietTest : public BattleUiTest, public ::testing::WithParamInterface<int> {};

// The list is also built while tests are registered, before a battle screen exists. That works
// because the lambdas capture nothing and look up the screen only when called.
std::vector<QuietCase> QuietCases() {
    using T = BattleUiTest;
    return {
        {"DamageText",
         [] { T::screen().ShowDamage(BattleManager::Instance().GetEnemy(), "12", CARD_TYPE::ACTION, false); },
         [] { return T::ShownDamageTexts(PLAYER_TYPE::ENEMY) > 0; }},
        {"Emoticon", [] { BattleManager::Instance().ShowEmoticonEnemy(3); },
         [] { return T::screen().GetUIPlayer(PLAYER_TYPE::ENEMY).GetEmoticon()->activeSelf(); }},
        {"CardEffect",
         [] {
             // The player plays the card, but its effect lands on the opponent, so the check looks
             // at the enemy's panel.
             T::screen().ShowEffectCardSkill(BattleManager::Instance().GetPlayer(), 31001, 1,
                                             CARD_TIMING::APPLY);
         },
         [] { return T::screen().GetUIPlayer(PLAYER_TYPE::ENEMY).GetEffectParent()->childCount() > 0; }},
        {"AttackEffect",
         [] {
             T::screen().ShowEffectCharAni(BattleManager::Instance().GetPlayer(), ACTION_STATE::SKILL2,
                                           CARD_TIMING::APPLY);
         },
         [] { return T::screen().GetUIPlayer(PLAYER_TYPE::ENEMY).GetEffectParent()->childCount() > 0; }},
        {"CameraShake", [] { T::screen().CameraShake(30.0f); },
         [] {
             // The shake moves the background only as frames pass, and it rests at (0, 0). Without
             // these frames the check would miss a shake started during the replay.
             T::Frames(3);
             return T::Element("Battle/Bg")->rectTransform().anchoredPosition != Vector2{0, 0};
         }},
    };
}

// The second half guards the first: a call that never shows anything would pass the quiet check,
// but fails once the replay has ended.
TEST_P(ReplayQuietTest, ShowsNothingDuringAReplay) {
    const QuietCase quiet = QuietCases()[static_cast<size_t>(GetParam())];
    StartScreenBattle();
    battle.EnterReJoin();
    quiet.m_fnShow();
    EXPECT_FALSE(quiet.m_fnShown()) << "during the replay";
    battle.EndReJoin();
    ASSERT_FALSE(battle.GetReJoin());
    quiet.m_fnShow();
    EXPECT_TRUE(quiet.m_fnShown()) << "after the replay";
}

// The range ends at the size of the list, so a case added there is run without a change here.
INSTANTIATE_TEST_SUITE_P(Quiet, ReplayQuietTest, ::testing::Range(0, static_cast<int>(QuietCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Gives names such as
                             // Quiet/ReplayQuietTest.ShowsNothingDuringAReplay/DamageText instead
                             // of a bare index.
                             return std::string(QuietCases()[static_cast<size_t>(info.param)].m_strName);
                         });

// An effect of another moment than the one asked for goes back to the pool at once.
TEST_F(BattleUiTest, EffectOfAnotherTimingIsGivenBackAtOnce) {
    StartScreenBattle();
    GameObject* parent = screen().GetUIPlayer(PLAYER_TYPE::ENEMY).GetEffectParent();
    // Same card and grade as the call below, so the timing alone decides. The count is read
    // without a frame in between: the effect must be gone when the call returns.
    screen().ShowEffectCardSkill(battle.GetPlayer(), 31001, 1, CARD_TIMING::USE);
    EXPECT_EQ(parent->childCount(), 0);
    screen().ShowEffectCardSkill(battle.GetPlayer(), 31001, 1, CARD_TIMING::APPLY);
    ASSERT_EQ(parent->childCount(), 1);
    // Its lifetime over, it goes back by itself.
    Frames(60);
    EXPECT_EQ(parent->childCount(), 0);
}

// After a replay the rows show exactly the places that hold cards.
TEST_F(BattleUiTest, EndOfReplayRestoresTheRows) {
    StartScreenBattle();
    Player& player = battle.GetPlayer();
    player.SetSP(5);
    Card(BATTLE_CARD_UI_TYPE::SHOP, 1).OnClick();
    Card(BATTLE_CARD_UI_TYPE::SHOP, 3).OnClick();
    for (auto eType : {BATTLE_CARD_UI_TYPE::INVEN, BATTLE_CARD_UI_TYPE::SHOP}) {
        for (int i = 0; i < UIBattle::kSlotCount; ++i) {
            // Puts every place in a state that is neither of the two expected below, so a place
            // EndReJoin left out cannot pass by luck.
            screen().PlayCardAni(eType, i, CARD_ANI_STATE::USE);
        }
    }
    screen().EndReJoin();
    for (int i = 0; i < UIBattle::kSlotCount; ++i) {
        // The expected state is worked out from the player's data at this moment, so the check
        // holds whichever purchases have been applied by now.
        EXPECT_EQ(screen().GetCardAniState(BATTLE_CARD_UI_TYPE::INVEN, i),
                  player.GetInven()[i].IsEmpty() ? CARD_ANI_STATE::OFF : CARD_ANI_STATE::IDLE)
            << "inventory " << i;
        EXPECT_EQ(screen().GetCardAniState(BATTLE_CARD_UI_TYPE::SHOP, i),
                  player.GetShop()[i].IsEmpty() ? CARD_ANI_STATE::OFF : CARD_ANI_STATE::IDLE)
            << "shop " << i;
    }
}
