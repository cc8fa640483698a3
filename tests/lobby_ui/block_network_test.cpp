/*
 * Checks the overlay that covers the game while network requests are open. ShowBlockNetwork counts
 * requests up and down, the overlay exists while the count is above zero, and a call that leaves
 * it open puts it on top of the popup layer. Outside the title a watchdog gives up after 15
 * seconds and asks for a restart. Waiting is done by stepping frames of 0.1 s, so 100 frames are
 * 10 s.
 */
#include "lobby_ui/UIBlockNetwork.h"
#include "lobby_ui_fixture.h"

namespace {

using BlockNetworkTest = LobbyUiTest;

// The last child of the layer is drawn on top. The parent is compared first, which also ensures
// that the layer has a last child to look at.
bool OnTop(const GameObject* object) {
    const GameObject* layer = UIManager::Instance().GetPopupParent();
    return object->parent() == layer && layer->GetChild(layer->childCount() - 1) == object;
}

TEST_F(BlockNetworkTest, CountsRequestsAndNeverGoesBelowZero) {
    Scene(GAME_SCENE::LOBBY);
    // Two requests and three ends stop at 0 and not at -1, so the next request counts as 1. The
    // last row drops a count of 3 to 0 in one call by its reset.
    const struct {
        bool show, reset;
        int count;
    } steps[] = {
        {true, false, 1}, {true, false, 2}, {false, false, 1}, {false, false, 0}, {false, false, 0},
        {true, false, 1}, {true, false, 2}, {true, false, 3},  {false, true, 0},
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << "step " << step++);
        ui().ShowBlockNetwork(s.show, s.reset);
        EXPECT_EQ(ui().GetBlockNetworkCount(), s.count);
        UIBlockNetwork* overlay = ui().GetBlockNetwork();
        EXPECT_EQ(overlay != nullptr, s.count > 0) << "shown exactly while a request is open";
        if (overlay != nullptr) {
            EXPECT_TRUE(OnTop(overlay->gameObject()));
        }
    }
}

TEST_F(BlockNetworkTest, ARequestThatEndsIsRaisedOverAPopupShownMeanwhile) {
    Scene(GAME_SCENE::LOBBY);
    ui().ShowBlockNetwork(true, false);
    ui().ShowBlockNetwork(true, false);
    ui().ShowPopupOK("meanwhile", nullptr);
    UIBlockNetwork* overlay = ui().GetBlockNetwork();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(OnTop(overlay->gameObject()));
    // One of the two requests ends, so the count goes from 2 to 1: the overlay stays and is raised
    // over the popup.
    ui().ShowBlockNetwork(false, false);
    EXPECT_TRUE(OnTop(overlay->gameObject()));
}

TEST_F(BlockNetworkTest, WatchdogRestartsAfterFifteenSecondsOfRealTimeFromTheFirstRequest) {
    Scene(GAME_SCENE::LOBBY);
    Time::SetTimeScale(0.0f);  // real time: a paused game still gives up
    ui().ShowBlockNetwork(true, false);
    ASSERT_TRUE(ui().GetBlockNetwork()->gameObject()->Find("imgRotation")->activeSelf());
    Frames(100, 0.1);
    ui().ShowBlockNetwork(true, false);  // does not start the wait again
    // 10 s and 4.8 s make 14.8 s, just short of the limit; the four frames further down bring it
    // to 15.2 s. Had the second request started the wait again, nothing would show before 25 s.
    Frames(48, 0.1);
    EXPECT_TRUE(ShownConfirms().empty());
    EXPECT_EQ(ui().GetBlockNetworkCount(), 2);
    Frames(4, 0.1);
    auto shown = ShownConfirms();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(MessageOf(shown[0]), TextOf(78));
    EXPECT_EQ(ui().GetBlockNetworkCount(), 0);
    EXPECT_EQ(ui().GetBlockNetwork(), nullptr);
    EXPECT_EQ(GameManager::Instance().GetGameScene(), GAME_SCENE::LOBBY) << "the restart waits for OK";
}

TEST_F(BlockNetworkTest, ClosingStopsTheWatchdogAndTheTitleHasNone) {
    Scene(GAME_SCENE::LOBBY);
    ui().ShowBlockNetwork(true, false);
    Frames(100, 0.1);
    ui().ShowBlockNetwork(false, false);
    ui().ShowBlockNetwork(true, false);  // a new overlay waits 15 s of its own
    // 20 s have passed since the first request, but neither overlay has been open for more than 10
    // s.
    Frames(100, 0.1);
    EXPECT_TRUE(ShownConfirms().empty());
    ui().ShowBlockNetwork(false, true);

    Scene(GAME_SCENE::TITLE);
    ui().ShowBlockNetwork(true, false);
    EXPECT_FALSE(ui().GetBlockNetwork()->gameObject()->Find("imgRotation")->activeSelf());
    // 20 s is well past the limit, yet the request stays open and no message comes.
    Frames(200, 0.1);
    EXPECT_TRUE(ShownConfirms().empty());
    EXPECT_EQ(ui().GetBlockNetworkCount(), 1);
}

}  // namespace
