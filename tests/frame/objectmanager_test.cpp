/*
 * Tests the object pools of ObjectManager against small JSON templates written to a temporary
 * assets folder, while characters and cards come from the shipped tables. The tables are loaded
 * once for the suite, before SetUp points the assets path at the temporary folder for each test.
 * From there the tests load objects, give them back and check which object returns, what the log
 * says and how large each pool is. The pools, the tables and the clock are shared by the whole
 * process, so the lifetime tests count time from the last scene change or load rather than from
 * zero.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include "battle/BattleCore.h"
#include "tables/TableManager.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "battle/Player.h"
#include "frame/ObjectManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Time.h"
#include "platform/ui/Resources.h"
#include "tables/TableManager.h"

namespace {

namespace fs = std::filesystem;

// A controller the popup template does not carry, so LoadUI has to add it.
class UIPopupTest : public Component {};

// Pools over a small assets folder of templates; the shipped tables name the characters and cards.
class ObjectManagerTest : public EngineFixture {
protected:
    static void SetUpTestSuite() {
        // Has to run while the assets path still leads to the shipped folder; the temporary one
        // that SetUp installs holds no Table folder.
        ASSERT_TRUE(TableManager::Instance().Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::KOR));
    }

    void SetUp() override {
        EngineFixture::SetUp();
        // The process id keeps test processes running side by side out of each other's folder, and
        // the removal below clears leftovers of an earlier process that had the same id.
        m_dir = fs::temp_directory_path() / ("objectmanager_test_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        Template("UI/Prefab/Popup/UIPopupTest", R"({"name": "UIPopupTest"})");
        Template("UI/Prefab/Effect/Ingame/Action/Action_Slash", R"({"name": "Action_Slash"})");
        // This template carries no name, yet the loaded object is expected to be called
        // Stat_Attack, so the name must come from the load request.
        Template("UI/Prefab/Effect/Ingame/Stat/Stat_Attack", R"({})");
        Template("UI/Prefab/Effect/Ingame/Buff/Buff_AttackUp", R"({})");
        for (const char* name : {"Chr_Kai", "Chr_Kai_Back", "Chr_Kai_Lobby"}) {
            // Win and Lose are the poses a give-back must hide; Effect is the control child that
            // must stay active.
            Template(std::string("UI/Prefab/Chr/") + name,
                     R"({"children": [{"name": "Win"}, {"name": "Lose"}, {"name": "Effect"}]})");
        }
        // Only the second attack gets a template, so a request for the first one exercises the
        // missing-template path.
        Template("UI/Prefab/Effect/Ingame/Attack/Chr_Kai/Chr_Kai_Attack2", R"({})");
        Application::SetAssetsPath(m_dir);
        // Cleared after the path has changed and before the pools are set up, so a test does not
        // start with resources from another assets folder.
        Resources::Clear();
        pools().Init();
    }
    void TearDown() override {
        // The engine is taken down while the templates still exist; the folder is deleted last,
        // once the assets path no longer points to it.
        EngineFixture::TearDown();
        Application::SetAssetsPath({});
        Resources::Clear();
        fs::remove_all(m_dir);
    }

    void Template(const std::string& path, const std::string& json) {
        // Callers pass the path as the pools ask for it, without the extension. The temporary
        // stream closes at the end of its statement, so the file is complete before anything loads
        // it.
        fs::path file = m_dir / (path + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }
    static ObjectManager& pools() { return ObjectManager::Instance(); }
    static GameObject* LoadSlash() {
        return pools().LoadObject(OBJECTPOOL_TYPE::EFFECT, "UI/Prefab/Effect/Ingame/Action", "Action_Slash");
    }
    // Counts objects in use as well as idle ones, so giving an object back does not change the
    // result.
    static size_t PoolSize(OBJECTPOOL_TYPE pool) { return pools().GetPool(pool).size(); }
    // Real time passes; the pools read it from the frame clock.
    static void Wait(double seconds) { Time::Advance(seconds); }

    fs::path m_dir;
};

TEST_F(ObjectManagerTest, APopupShownTwiceIsTwoObjectsAndTheFirstIsReusedAfterwards) {
    // With no name given, the template is found by the name of the component type.
    UIPopupTest* first = pools().LoadUI<UIPopupTest>("UI/Prefab/Popup");
    ASSERT_NE(first, nullptr);
    UIPopupTest* second = pools().LoadUI<UIPopupTest>("UI/Prefab/Popup", "UIPopupTest");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->gameObject(), second->gameObject());
    EXPECT_EQ(first->gameObject()->name(), "UIPopupTest");

    // The second popup is given back before the first, yet the next load must return the first:
    // reuse does not follow the order of giving back.
    pools().UnLoadUI(second->gameObject());
    pools().UnLoadUI(first->gameObject());
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->gameObject()->parent(), pools().gameObject());

    UIPopupTest* again = pools().LoadUI<UIPopupTest>("UI/Prefab/Popup");
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->gameObject()->activeSelf());
    // The controller added at the first load is still on the reused object, so loading it again
    // must not add another.
    EXPECT_EQ(again->gameObject()->GetComponentsInChildren<UIPopupTest>(true).size(), 1u);
    EXPECT_EQ(PoolSize(OBJECTPOOL_TYPE::UI), 2u);
    EXPECT_EQ(PoolSize(OBJECTPOOL_TYPE::EFFECT), 0u);
}

TEST_F(ObjectManagerTest, AMissingTemplateIsLoggedAndGivesNothing) {
    LogCapture log;
    EXPECT_EQ(pools().LoadUI<UIPopupTest>("UI/Prefab/Popup", "UIPopupNope"), nullptr);
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    // A failed load logs twice: first the template path that was not found, then the LoadUI call
    // that failed.
    EXPECT_EQ(errors[errors.size() - 2], "오브젝트가 없음: UI/Prefab/Popup/UIPopupNope");
    EXPECT_EQ(errors.back(), "LoadUI Error: UIPopupNope");
    EXPECT_EQ(PoolSize(OBJECTPOOL_TYPE::UI), 0u);

    // The template exists here, so the failure comes from the pool type alone.
    EXPECT_EQ(pools().LoadObject(OBJECTPOOL_TYPE::NONE, "UI/Prefab/Popup", "UIPopupTest"), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Error).back(),
              "ObjectPool Error(Type: NONE, Name: UIPopupTest): no such pool");
}

// An idle object lives OBJECT_LIFE_TIME seconds of real time after it was last in use; the test
// runs only at scene changes.
TEST_F(ObjectManagerTest, IdleObjectsAreDestroyedAtTheFirstSceneChangeAfterTheirLifetime) {
    // Each pair brackets a lifetime of 1800 s. In {1700, 1801} the object survives the first
    // change and must still go at the second, so surviving a change does not restart its idle
    // time. An object loaded 1000 s into a scene and idle for 1799 s is checked 2799 s after the
    // last change and must survive, so its time runs from the load.
    const struct {
        const char* what;
        double usedAfter;                  // seconds after the last scene change it was last loaded
        bool reused;                       // that load took it from the pool
        std::vector<double> sceneChanges;  // seconds after the effect was given back
        bool survives;
    } cases[] = {
        {"idle 1799 s", 0, false, {1799}, true},
        {"idle 1801 s", 0, false, {1801}, false},
        {"idle 1799 s over two scene changes", 0, false, {1000, 1799}, true},
        {"idle 1801 s over two scene changes", 0, false, {1000, 1801}, false},
        {"idle 1801 s, survived an earlier change", 0, false, {1700, 1801}, false},
        {"made late in a scene, idle 1799 s", 1000, false, {1799}, true},
        {"made late in a scene, idle 1801 s", 1000, false, {1801}, false},
        {"reused late in a scene, idle 1799 s", 1000, true, {1799}, true},
        {"reused late in a scene, idle 1801 s", 1000, true, {1801}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* first = nullptr;
        if (c.reused) {
            // Puts an idle object in the pool first, so the load after the wait is a reuse and
            // must refresh the time of last use.
            first = LoadSlash();
            pools().UnLoadEffect(first);
        }
        Wait(c.usedAfter);
        GameObject* effect = LoadSlash();
        ASSERT_NE(effect, nullptr);
        if (c.reused) {
            ASSERT_EQ(effect, first);
        }
        pools().UnLoadEffect(effect);
        // A weak pointer shows whether the object is gone without keeping it alive; the raw
        // pointer could not be asked after destruction.
        std::weak_ptr<GameObject> watch = effect->weak_from_this();
        double elapsed = 0;
        for (double at : c.sceneChanges) {
            // The times count from the give-back, so only the difference is waited: {1000, 1801}
            // waits 1000 s and then 801 s.
            Wait(at - elapsed);
            elapsed = at;
            pools().ChangeGameScene();
        }
        // Destruction is deferred until this flush, so the weak pointer is read only afterwards.
        GameObject::FlushDestroyed();
        EXPECT_EQ(!watch.expired(), c.survives);
        EXPECT_EQ(PoolSize(OBJECTPOOL_TYPE::EFFECT), c.survives ? 1u : 0u);
        // The next case starts from an empty pool.
        if (auto left = watch.lock()) {
            GameObject::Destroy(left.get());
            // The scene change makes the pool drop its entry for the destroyed object, and it is
            // also the point from which the next case counts usedAfter.
            pools().ChangeGameScene();
            GameObject::FlushDestroyed();
        }
    }
}

TEST_F(ObjectManagerTest, AnObjectInUseIsKeptAndCountsItsIdleTimeFromTheLastSceneChange) {
    GameObject* effect = LoadSlash();
    // Shown through a long scene: never destroyed while in use.
    Wait(5000);
    // The last load lies 5000 s back, well past the lifetime, so only being in use can save the
    // object here.
    pools().ChangeGameScene();
    EXPECT_EQ(PoolSize(OBJECTPOOL_TYPE::EFFECT), 1u);
    pools().UnLoadEffect(effect);
    // Idle from that scene change on: the long scene earns it no extra life.
    Wait(1801);
    pools().ChangeGameScene();
    EXPECT_EQ(PoolSize(OBJECTPOOL_TYPE::EFFECT), 0u);
}

TEST_F(ObjectManagerTest, ARestartGivesBackTheShownUIObjectsOnly) {
    UIPopupTest* shown = pools().LoadUI<UIPopupTest>("UI/Prefab/Popup");
    UIPopupTest* closed = pools().LoadUI<UIPopupTest>("UI/Prefab/Popup");
    GameObject* gone = pools().LoadUI<UIPopupTest>("UI/Prefab/Popup")->gameObject();
    // Given back only after the third load; any earlier, that load would have reused this object
    // and the two pointers would name the same one.
    pools().UnLoadUI(closed->gameObject());
    // Destroyed without being given back, so Reset meets a pool entry whose object is already
    // gone.
    GameObject::Destroy(gone);
    GameObject* effect = LoadSlash();
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    // Moved away from the pool so that the parent check after Reset proves the object was brought
    // back and not merely hidden.
    shown->gameObject()->SetParent(elsewhere);

    pools().Reset();

    EXPECT_FALSE(shown->gameObject()->activeSelf());
    EXPECT_EQ(shown->gameObject()->parent(), pools().gameObject());
    EXPECT_FALSE(closed->gameObject()->activeSelf());
    EXPECT_TRUE(effect->activeSelf());
    // The pool keeps what it gave back and forgets what was destroyed.
    EXPECT_EQ(PoolSize(OBJECTPOOL_TYPE::UI), 2u);
    EXPECT_EQ(PoolSize(OBJECTPOOL_TYPE::EFFECT), 1u);
}

TEST_F(ObjectManagerTest, CharactersComeInTheirLobbyBackAndPlainVariants) {
    // The last row sets both flags: the lobby variant wins over the back one.
    const struct {
        bool lobby, back;
        const char* name;
    } cases[] = {
        {false, false, "Chr_Kai"},
        {false, true, "Chr_Kai_Back"},
        {true, false, "Chr_Kai_Lobby"},
        {true, true, "Chr_Kai_Lobby"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* model = pools().LoadChar(40001, c.lobby, c.back);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name(), c.name);
        pools().UnLoadChar(model);
    }
    // Four loads leave three objects, because the fourth reuses the lobby model given back one
    // turn earlier.
    EXPECT_EQ(PoolSize(OBJECTPOOL_TYPE::CHAR), 3u);

    LogCapture log;
    EXPECT_EQ(pools().LoadChar(49999, false, false), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TableCharacter Null Key: 49999"));
}

TEST_F(ObjectManagerTest, GivingBackAModelTakesDownItsVictoryAndDefeatPoses) {
    GameObject* model = pools().LoadChar(40001, true, false);
    model->Find("Win")->SetActive(true);
    model->Find("Lose")->SetActive(true);
    pools().UnLoadChar(model);
    EXPECT_FALSE(model->activeSelf());
    EXPECT_FALSE(model->Find("Win")->activeSelf());
    EXPECT_FALSE(model->Find("Lose")->activeSelf());
    EXPECT_TRUE(model->Find("Effect")->activeSelf());
    // Giving back null must be accepted; the call passes by returning.
    pools().UnLoadChar(nullptr);
}

TEST_F(ObjectManagerTest, ASkillRowsEffectComesFromTheFolderOfItsCardsType) {
    const struct {
        int32_t skillID;
        const char* effect;
        const char* folder;
    } cases[] = {
        {100011, "Stat_Attack", "UI/Prefab/Effect/Ingame/Stat"},
        {200013, "Buff_AttackUp", "UI/Prefab/Effect/Ingame/Buff"},
        {300012, "Action_Slash", "UI/Prefab/Effect/Ingame/Action"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skillID);
        LogCapture log;
        // The row is built by hand: its id leads to a shipped card, whose type selects the folder,
        // and its effect names one of the templates from SetUp.
        TableSkillInfo row;
        row.m_nID = c.skillID;
        row.m_strEffectName = c.effect;
        GameObject* effect = pools().LoadEffect(row);
        // Each of these templates was written to one folder only, so getting an object proves that
        // the right folder was searched.
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->name(), c.effect);
        EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{});
    }
    EXPECT_EQ(PoolSize(OBJECTPOOL_TYPE::EFFECT), 3u);

    // A row that names no effect gives null even though its id is set.
    TableSkillInfo none;
    none.m_nID = 300011;
    EXPECT_EQ(pools().LoadEffect(none), nullptr);

    // A character's passive skill id leads to no card.
    LogCapture log;
    TableSkillInfo passive;
    passive.m_nID = 40011;
    // This template does exist in the Action folder, so the load fails for want of a card to
    // supply the folder. The logged path therefore begins with the bare slash.
    passive.m_strEffectName = "Action_Slash";
    EXPECT_EQ(pools().LoadEffect(passive), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LoadEffect Error SkillID: 40011"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "오브젝트가 없음: /Action_Slash"));
}

TEST_F(ObjectManagerTest, AFightersAttackEffectIsNamedByItsCharacterAndAttack) {
    ProtoBattleUser user;
    user.set_ncharid(40001);
    // Every card gets a level at the same position, so the two lists stay the same length.
    for (int32_t card : {10001, 10002, 10003, 10004, 20001, 21001, 30002, 31001}) {
        user.add_listcardid(card);
        user.add_listcardlevel(1);
    }
    for (int32_t index = 0; index < 5; ++index) {
        user.add_listshoprandomindex(index);
    }
    // Declared before the core that receives it, so it is destroyed after the core.
    BattleEvents quiet;
    BattleCore core(TableManager::Instance(), quiet);
    Player& fighter = core.GetPlayer();
    fighter.Reset(user);

    // The path is built from the character's prefab name and the attack number: SKILL2 of Chr_Kai
    // gives Chr_Kai/Chr_Kai_Attack2.
    GameObject* effect = pools().LoadEffect(fighter, ACTION_STATE::SKILL2);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->name(), "Chr_Kai_Attack2");

    LogCapture log;
    EXPECT_EQ(pools().LoadEffect(fighter, ACTION_STATE::SKILL1), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "오브젝트가 없음: UI/Prefab/Effect/Ingame/Attack/Chr_Kai/Chr_Kai_Attack1"));
    // BUFF is not one of the numbered attacks: the load gives null and logs a path in the
    // fighter's own folder.
    EXPECT_EQ(pools().LoadEffect(fighter, ACTION_STATE::BUFF), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "오브젝트가 없음: UI/Prefab/Effect/Ingame/Attack/Chr_Kai/"));
}

}  // namespace
