/*
 * Checks the letterbox rectangle, how a scene-attached manager such as Config is found or made,
 * and the start-up and restart sequences of GameManager. The sequences are read back from the info
 * log, so the wording and order of those messages are part of what is tested, and a LogCapture has
 * to be open before the call it observes.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "frame/CameraResolution.h"
#include "frame/Config.h"
#include "frame/GameManager.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/LogCapture.h"

namespace {

TEST(CameraResolutionTest, LetterboxesToNineBySixteen) {
    const struct {
        const char* screen;
        float width, height;
        Rect expected;
    } cases[] = {
        {"3:4 tablet", 1536, 2048, {0.125f, 0, 0.75f, 1}},
        {"9:19.5 phone", 1080, 2340, {0, 0.0897436f, 1, 0.8205128f}},
        {"9:16", 1080, 1920, {0, 0, 1, 1}},
    };
    // A screen wider than 9:16 loses width, a narrower one loses height, and the picture is
    // centred. For the tablet 1536/2048 is 0.75, so the width is 0.5625/0.75 = 0.75 and x is (1 -
    // 0.75)/2 = 0.125. For the phone 1080/2340 is 0.4615, so the height is 0.4615/0.5625 = 0.8205.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        Rect r = CameraResolution::Viewport(c.width, c.height, {0, 0, 1, 1});
        EXPECT_NEAR(r.x, c.expected.x, 1e-5);
        EXPECT_NEAR(r.y, c.expected.y, 1e-5);
        EXPECT_NEAR(r.width, c.expected.width, 1e-5);
        EXPECT_NEAR(r.height, c.expected.height, 1e-5);
    }
}

class GameFrameTest : public EngineFixture {};

TEST_F(GameFrameTest, SceneAttachedManagersAreFoundOrMadeOnce) {
    EXPECT_FALSE(Config::hasInstance());
    GameObject* existing = GameObject::Create("Placed");
    Config* placed = existing->AddComponent<Config>();
    EXPECT_EQ(&Config::Instance(), placed);
    EXPECT_EQ(GameObject::FindObjectsOfType<Config>().size(), 1u);
    // The instance is gone right after Destroy, with no frame in between, so the next Instance()
    // has to make a new object.
    GameObject::Destroy(existing);
    EXPECT_FALSE(Config::hasInstance());
    Config& made = Config::Instance();
    EXPECT_EQ(made.gameObject()->name(), "Config");
    EXPECT_TRUE(made.gameObject()->dontDestroyOnLoad());
    EXPECT_EQ(&Config::Instance(), &made);
}

TEST_F(GameFrameTest, StartUpRunsEveryStepInOrderAndReachesTheTitle) {
    LogCapture log;
    GameManager::Instance().Init();
    const std::vector<std::string> expected = {
        "Start-up: log viewer",   "Start-up: options",     "Start-up: tables",
        "Start-up: object pools", "Start-up: atlases",     "Start-up: realtime client",
        "Start-up: user",         "Start-up: screens",     "Start-up: battle",
        "Start-up: sound",        "Start-up: cloud store", "Start-up: done",
    };
    // Only messages with the prefix are kept, so other info lines logged during start-up don't
    // upset the comparison.
    std::vector<std::string> steps;
    for (const auto& m : log.Messages(LogLevel::Info)) {
        if (m.rfind("Start-up", 0) == 0) {
            steps.push_back(m);
        }
    }
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(GameManager::Instance().GetGameScene(), GAME_SCENE::TITLE);
}

TEST_F(GameFrameTest, RestartWithoutPopupIsBackOnTheTitleAtOnce) {
    GameManager& game = GameManager::Instance();
    game.ChangeGameScene(GAME_SCENE::LOBBY);
    // Three blocks show that the restart brings the count to zero and doesn't just take one off.
    for (int i = 0; i < 3; ++i) {
        UIManager::Instance().ShowBlockNetwork(true, false);
    }
    // Capture starts after the scene change and the blocks. No prefix is filtered here, so an
    // extra info line from ReStart fails the comparison.
    LogCapture log;
    game.ReStart(RESTART_TYPE::NONE, false);
    EXPECT_EQ(game.GetGameScene(), GAME_SCENE::TITLE);
    EXPECT_EQ(UIManager::Instance().GetBlockNetworkCount(), 0);
    std::vector<std::string> steps;
    for (const auto& m : log.Messages(LogLevel::Info)) {
        steps.push_back(m);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"Restart: network block", "Restart: user", "Restart: tutorial",
                                               "Restart: object pools", "Restart: tables",
                                               "Restart: realtime client", "Restart: battle"}));
}

TEST_F(GameFrameTest, RestartWithPopupWaitsForThePlayer) {
    GameManager& game = GameManager::Instance();
    game.ChangeGameScene(GAME_SCENE::LOBBY);
    UIManager::Instance().ShowBlockNetwork(true, false);
    game.ReStart(RESTART_TYPE::DBSetUser, true);
    EXPECT_EQ(UIManager::Instance().GetBlockNetworkCount(), 0);
    EXPECT_EQ(game.GetGameScene(), GAME_SCENE::LOBBY) << "nothing is reset before OK";
}

}  // namespace
