/*
 * Calls ShowTemplate with a folder and a template name and checks that the object it returns is
 * wired into the UI manager like one the game opened itself. Popups must be pooled, parented and
 * registered, the busy overlay must count as a request, and a screen must be the manager's own
 * instance. A name with no template gives null and an error in the log.
 */
#include "account/UITitle.h"
#include "lobby_ui/UIBlockNetwork.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui_fixture.h"
#include "platform/engine/LogCapture.h"

namespace {

// What is reviewed with --show must be what players get: same parent, pool and registration.
using ShowTemplateTest = LobbyUiTest;

// Compares object identity, so a second instance of the same prefab does not count as pooled.
bool InUIPool(const GameObject* object) {
    for (const ObjectManager::ObjectInfo& info : ObjectManager::Instance().GetPool(OBJECTPOOL_TYPE::UI)) {
        if (info.Get() == object) {
            return true;
        }
    }
    return false;
}

TEST_F(ShowTemplateTest, APopupIsPooledUnderThePopupLayerAndRegisteredSoTheBackKeyReachesIt) {
    Scene(GAME_SCENE::LOBBY);
    GameObject* shown = ui().ShowTemplate("Popup", "UIPopupConfirm");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->parent(), ui().GetPopupParent());
    EXPECT_TRUE(InUIPool(shown));
    ASSERT_NE(ui().GetPopup(UIPOPUP_TYPE::ConfirmOK), nullptr);
    EXPECT_EQ(ui().GetPopup(UIPOPUP_TYPE::ConfirmOK)->gameObject(), shown);
    // An OK popup takes the back key, so the lobby does not ask to quit.
    PressBack();
    // Exactly one confirm popup, and the same one: a quit question from the lobby would have made
    // it two.
    auto confirms = ShownConfirms();
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0]->gameObject(), shown);
}

TEST_F(ShowTemplateTest, TheBusyOverlayIsACountedRequestWhoseWatchdogRuns) {
    Scene(GAME_SCENE::TITLE);
    GameObject* shown = ui().ShowTemplate("Common", "UIBlockNetwork");
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(ui().GetBlockNetwork(), nullptr);
    EXPECT_EQ(ui().GetBlockNetwork()->gameObject(), shown);
    EXPECT_EQ(ui().GetBlockNetworkCount(), 1);
    EXPECT_TRUE(shown->Find("imgRotation")->activeSelf());
    LogCapture log;
    // 152 frames of 0.1 seconds make 15.2 seconds, just past the 15 second limit of the watchdog.
    Frames(152, 0.1);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "UIBlockNetwork: no answer from the network for 15 seconds; restarting"));
    EXPECT_EQ(ui().GetBlockNetwork(), nullptr);
}

TEST_F(ShowTemplateTest, AScreenIsTheGamesOwnAndTheOnlyOneShown) {
    Scene(GAME_SCENE::TITLE);
    GameObject* shown = ui().ShowTemplate("Lobby", "UILobby");
    ASSERT_NE(shown, nullptr);
    // The lobby already held by the manager must come back, not a second copy of it.
    EXPECT_EQ(shown, ui().GetLobby()->gameObject());
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(ui().GetTitle()->gameObject()->activeSelf());
}

TEST_F(ShowTemplateTest, AMissingTemplateShowsNothing) {
    // Capturing starts before the call, so that the error it logs is caught.
    LogCapture log;
    EXPECT_EQ(ui().ShowTemplate("Popup", "UIPopupNobody"), nullptr);
    EXPECT_FALSE(log.Messages(LogLevel::Error).empty());
}

}  // namespace
