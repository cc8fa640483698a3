#include "lobby_ui_fixture.h"
#include "platform/engine/LogCapture.h"
#include "platform/ui/StrictMode.h"

namespace {

using StartUpTest = LobbyUiTest;

TEST_F(StartUpTest, TheRootHasItsLayersAndTheScreensInOrderAllHidden) {
    GameObject* uiParent = ui().GetUIParent();
    ASSERT_NE(uiParent, nullptr);
    ASSERT_NE(ui().GetPopupParent(), nullptr);
    EXPECT_EQ(uiParent->parent(), ui().GetPopupParent()->parent());
    EXPECT_TRUE(uiParent->parent()->dontDestroyOnLoad());
    ASSERT_EQ(uiParent->childCount(), 3);
    const char* order[] = {"UITitle", "UILobby", "UIBattle"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(uiParent->GetChild(i)->name(), order[i]);
        EXPECT_FALSE(uiParent->GetChild(i)->activeSelf());
    }
}

TEST_F(StartUpTest, EachSceneShowsExactlyItsScreen) {
    const struct {
        GAME_SCENE scene;
        const char* shown;
    } cases[] = {
        {GAME_SCENE::TITLE, "UITitle"},
        {GAME_SCENE::LOBBY, "UILobby"},
        {GAME_SCENE::BATTLE, "UIBattle"},
        {GAME_SCENE::NONE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ui().ChangeGameScene(c.scene);
        GameObject* uiParent = ui().GetUIParent();
        for (int i = 0; i < uiParent->childCount(); ++i) {
            GameObject* screen = uiParent->GetChild(i);
            EXPECT_EQ(screen->activeSelf(), screen->name() == c.shown) << screen->name();
        }
    }
}

TEST_F(StartUpTest, StartUpInStrictModeFindsEveryElement) {
    GameObject::DestroyAllImmediate();
    StrictMode::Scope strict;
    LogCapture log;
    TableManager::Instance().Init();
    ObjectManager::Instance().Init();
    EXPECT_NO_THROW(UIManager::Instance().Init());
    EXPECT_NO_THROW(ui().ShowPopupOK("m", nullptr));
    EXPECT_NO_THROW(ui().ShowMessage("m", 1));
    EXPECT_NO_THROW(ui().ShowMessageSystem("m", 1));
    EXPECT_NO_THROW(ui().ShowBlockNetwork(true, false));
    EXPECT_NO_THROW(ui().ShowScreenFade(0.3f));
    Frames(2);
    EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{});
}

}  // namespace
