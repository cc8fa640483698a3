#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "battle/ActionState.h"
#include "net/BattleFixture.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

// A character whose controller has the nine states; its damage clip is longer than the flinch of
// a fighter without a character, so the test shows which one ends the flinch.
const char* const kCharacter = R"({
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Damage", "length": 0.8},
    {"name": "Stun", "length": 1, "loop": true},
    {"name": "Win", "length": 1, "loop": true},
    {"name": "Lose", "length": 1},
    {"name": "Attack_1", "length": 1.0},
    {"name": "Attack_2", "length": 1.4},
    {"name": "Attack_3", "length": 1.8},
    {"name": "Buff", "length": 1.2}
  ]
})";

class CharacterAnimatorTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        m_savedAssets = Application::assetsPath();
        m_assets = std::filesystem::temp_directory_path() / ("sparkduel-char-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_assets / "Anim");
        std::ofstream(m_assets / "Anim" / "Chr_Test.json") << kCharacter;
        Application::SetAssetsPath(m_assets);
        m_goChar = GameObject::Create("Chr_Test");
        animator = m_goChar->AddComponent<Animator>();
        animator->SetController("Chr_Test");
    }
    void TearDown() override {
        battle.SetAnimator(battle.GetEnemy(), nullptr);
        GameObject::Destroy(m_goChar);
        Application::SetAssetsPath(m_savedAssets);
        std::filesystem::remove_all(m_assets);
        BattleFixture::TearDown();
    }
    // One engine frame (the animator steps in it), then the fighter's action state.
    void Step() {
        Engine::Instance().RunFrame(kFrameTime);
        battle.GetEnemy().OnUpdate(static_cast<float>(kFrameTime));
    }

    Animator* animator = nullptr;

private:
    GameObject* m_goChar = nullptr;
    std::filesystem::path m_assets;
    std::filesystem::path m_savedAssets;
};

// The clips follow the states; the flinch lasts its own length on every client, drawn or not,
// however long the character's clip is.
TEST_F(CharacterAnimatorTest, EachStatePlaysItsAnimationAndTheFlinchKeepsItsOwnLength) {
    StartBattle();
    Player& enemy = battle.GetEnemy();
    battle.SetAnimator(enemy, animator);
    battle.SetBattleState(BATTLE_STATE::BATTLE_ACTION);

    for (ACTION_STATE eState : {ACTION_STATE::WIN, ACTION_STATE::LOSE, ACTION_STATE::SKILL3,
                                ACTION_STATE::BUFF, ACTION_STATE::IDLE}) {
        SCOPED_TRACE(EnumName(eState));
        enemy.PlayAction(eState, -1, -1);
        Step();
        EXPECT_EQ(animator->currentStateName(), ActionState::GetStateName(eState));
    }

    enemy.PlayAction(ACTION_STATE::DAMAGE, -1, -1);
    for (int i = 0; i < static_cast<int>(0.4 / kFrameTime); ++i) {
        Step();
    }
    EXPECT_EQ(enemy.GetActionStateType(), ACTION_STATE::DAMAGE);
    EXPECT_EQ(animator->currentStateName(), ActionState::GetStateName(ACTION_STATE::DAMAGE));
    for (int i = 0; i < static_cast<int>(0.2 / kFrameTime); ++i) {
        Step();
    }
    EXPECT_EQ(enemy.GetActionStateType(), ACTION_STATE::IDLE) << "the clip of 0.8 s does not hold the flinch";
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

}  // namespace
