/*
 * Checks the UI's start-up: the tree of layers and screens, which screen a scene shows, which
 * music goes with it, and that the popups can be built without errors. The tests share the global
 * UI, sound and audio instances, so they first bring these to a known state. Most steps are
 * immediate, but the music runs on the real clock and has to be waited for.
 */
#include <chrono>
#include <thread>

#include "frame/SoundManager.h"
#include "lobby_ui_fixture.h"
#include "platform/audio/Audio.h"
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
        // Looks at each screen and not just the expected one, so a screen left on from the
        // previous scene fails too.
        for (int i = 0; i < uiParent->childCount(); ++i) {
            GameObject* screen = uiParent->GetChild(i);
            EXPECT_EQ(screen->activeSelf(), screen->name() == c.shown) << screen->name();
        }
    }
}

// The mixer plays in real time, so the music is waited for on the clock.
bool MusicReaches(double seconds) {
    // The steady clock isn't moved by changes of the system time. After five seconds the wait
    // gives up, so a silent mixer fails the test and doesn't hang it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Audio::Instance().MusicPosition() < seconds) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(StartUpTest, TheTitleAndTheBattleStopTheMusicTheLobbyLetsItPlayOn) {
    SoundManager& sound = SoundManager::Instance();
    // Music left over from an earlier test would make the title's start of the tune impossible to
    // tell.
    sound.StopBGM();
    ASSERT_TRUE(Audio::Instance().isOpen());
    Scene(GAME_SCENE::TITLE);
    EXPECT_EQ(sound.GetBGMType(), SOUND_TYPE::BGM_LOBBY);
    // From here 0.3 seconds is the dividing mark: a position at or above it means the tune went
    // on, one below it that it began anew.
    ASSERT_TRUE(MusicReaches(0.3));

    Scene(GAME_SCENE::LOBBY);
    EXPECT_EQ(sound.GetBGMType(), SOUND_TYPE::BGM_LOBBY);
    EXPECT_GE(Audio::Instance().MusicPosition(), 0.3) << "the lobby went on with the tune";

    Scene(GAME_SCENE::TITLE);
    EXPECT_LT(Audio::Instance().MusicPosition(), 0.3) << "the title starts the tune again";

    Scene(GAME_SCENE::BATTLE);
    EXPECT_EQ(sound.GetBGMType(), SOUND_TYPE::NONE);
    EXPECT_FALSE(Audio::Instance().IsMusicPlaying());

    Scene(GAME_SCENE::LOBBY);
    EXPECT_EQ(sound.GetBGMType(), SOUND_TYPE::BGM_LOBBY);
    sound.StopBGM();
}

TEST_F(StartUpTest, StartUpInStrictModeFindsEveryElement) {
    // The fixture has already built the UI. It is removed so that Init builds it again with strict
    // mode and the log capture in place, which is why both are created before Init.
    GameObject::DestroyAllImmediate();
    StrictMode::Scope strict;
    LogCapture log;
    TableManager::Instance().Init(LANGUAGE_TYPE::KOR);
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
