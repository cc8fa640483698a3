// The shipped character models: every character of the table loads through the pool in each variant
// the game asks for, and its animator carries the fighter's states, timed as the table times the
// fighter's actions.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "EngineFixture.h"
#include "battle/ActionStateDamage.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/LogCapture.h"
#include "platform/ui/Resources.h"
#include "tables/TableManager.h"

namespace {

// The local fighter in battle is seen from behind, the opponent from the front, the lobby shows its own.
struct Variant {
    const char* name;
    bool lobby;
    bool back;
};
constexpr Variant kVariants[] = {{"Front", false, false}, {"Back", false, true}, {"Lobby", true, false}};

// The states the battle plays on a fighter, and the table's timing of the four actions.
struct ActionClip {
    const char* state;
    ACTION_STATE action;  // NONE: not timed by the table
    bool loops;
};
const ActionClip kClips[] = {
    {"Idle", ACTION_STATE::NONE, true},        {"Damage", ACTION_STATE::NONE, false},
    {"Stun", ACTION_STATE::NONE, true},        {"Win", ACTION_STATE::NONE, true},
    {"Lose", ACTION_STATE::NONE, false},       {"Attack_1", ACTION_STATE::SKILL1, false},
    {"Attack_2", ACTION_STATE::SKILL2, false}, {"Attack_3", ACTION_STATE::SKILL3, false},
    {"Buff", ACTION_STATE::BUFF, false},
};

// Clip times are written to four places.
constexpr float kTimeTolerance = 1e-4f;

std::vector<int32_t> ShippedCharIDs() {
    std::vector<int32_t> ids;
    if (TableManager::Instance().Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::KOR)) {
        for (const auto& [id, info] : TableManager::Instance().GetDicChar()) {
            ids.push_back(id);
        }
    }
    return ids;
}

using Case = std::tuple<int32_t, size_t>;  // character id, index into kVariants

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    const TableCharInfo* row = TableManager::Instance().GetChar(std::get<0>(info.param));
    return (row ? row->m_strPrefab : std::to_string(std::get<0>(info.param))) + "_" +
           kVariants[std::get<1>(info.param)].name;
}

class CharModelTest : public EngineFixture, public testing::WithParamInterface<Case> {
protected:
    // Other tests of this program may load other tables.
    static void SetUpTestSuite() {
        ASSERT_TRUE(TableManager::Instance().Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::KOR));
    }
    void SetUp() override {
        EngineFixture::SetUp();
        Resources::Clear();
        ObjectManager::Instance().Init();
        m_row = TableManager::Instance().GetChar(std::get<0>(GetParam()));
        ASSERT_NE(m_row, nullptr);
        m_variant = kVariants[std::get<1>(GetParam())];
    }

    GameObject* Load() {
        return ObjectManager::Instance().LoadChar(m_row->m_nID, m_variant.lobby, m_variant.back);
    }
    std::string ExpectedName() const {
        if (m_variant.lobby) {
            return m_row->m_strPrefab + "_Lobby";
        }
        return m_variant.back ? m_row->m_strPrefab + "_Back" : m_row->m_strPrefab;
    }

    const TableCharInfo* m_row = nullptr;
    Variant m_variant{};
};

TEST_P(CharModelTest, LoadsWithTheNineStatesTimedByTheTable) {
    LogCapture log;
    GameObject* model = Load();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name(), ExpectedName());
    auto* animator = model->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    std::string error;
    auto controller = AnimatorController::Load(animator->controllerName(), error);
    ASSERT_NE(controller, nullptr) << error;

    std::set<std::string> names;
    for (const auto& state : controller->states()) {
        names.insert(state.name);
    }
    std::set<std::string> expected;
    for (const ActionClip& clip : kClips) {
        expected.insert(clip.state);
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(controller->states()[static_cast<size_t>(controller->defaultState())].name, "Idle");

    for (const ActionClip& clip : kClips) {
        SCOPED_TRACE(clip.state);
        const int index = controller->FindState(clip.state);
        ASSERT_GE(index, 0);
        const auto& state = controller->states()[static_cast<size_t>(index)];
        EXPECT_EQ(state.clip.loop(), clip.loops);
        // The rules play the next state themselves, once they see this one at its end.
        EXPECT_EQ(state.next, -1);
        EXPECT_EQ(state.speed, 1.0f);
        if (clip.state == std::string("Damage")) {
            // A headless battle times the flinch without a clip; drawn and headless must agree.
            EXPECT_NEAR(state.clip.length(), ActionStateDamage::kLength, kTimeTolerance);
        }
        if (clip.action == ACTION_STATE::NONE) {
            continue;
        }
        const SkillTimeInfo* time = m_row->m_dicSkillTimeInfo.Find(clip.action);
        ASSERT_NE(time, nullptr);
        EXPECT_NEAR(state.clip.length(), time->m_fTotalTime, kTimeTolerance);
        // The strike is drawn at the moment the hit is proposed (a hit after the end never comes).
        if (time->m_fHitTime > time->m_fTotalTime) {
            continue;
        }
        bool keyAtHit = false;
        for (const auto& track : state.clip.tracks()) {
            for (const auto& key : track.keys()) {
                keyAtHit = keyAtHit || std::fabs(key.time - time->m_fHitTime) <= kTimeTolerance;
            }
        }
        EXPECT_TRUE(keyAtHit) << "no pose at the hit time " << time->m_fHitTime;
    }

    // Every track finds its part in this variant.
    for (const ActionClip& clip : kClips) {
        animator->Play(clip.state);
        Frames(2);
        EXPECT_EQ(animator->currentStateName(), clip.state);
    }
    EXPECT_EQ(log.Messages(LogLevel::Warning), std::vector<std::string>{});
    EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{});
}

// The result poses are shown by their states and put away with the model, so a model taken from the
// pool for the next battle starts without them.
TEST_P(CharModelTest, ResultPosesAreShownByTheirStatesAndHiddenWhenGivenBack) {
    GameObject* model = Load();
    ASSERT_NE(model, nullptr);
    auto* animator = model->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    for (const char* pose : {"Win", "Lose"}) {
        SCOPED_TRACE(pose);
        GameObject* shown = model->Find(pose);
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->activeSelf());
        animator->Play(pose);
        Frames(2);
        EXPECT_TRUE(shown->activeSelf());

        ObjectManager::Instance().UnLoadChar(model);
        EXPECT_FALSE(shown->activeSelf());
        ASSERT_EQ(Load(), model);
        Frames(1);
        EXPECT_EQ(animator->currentStateName(), "Idle");
        EXPECT_FALSE(shown->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, CharModelTest,
                         testing::Combine(testing::ValuesIn(ShippedCharIDs()),
                                          testing::Range<size_t>(0, std::size(kVariants))),
                         CaseName);

}  // namespace
