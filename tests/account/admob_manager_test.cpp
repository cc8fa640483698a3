// The rewarded advertisement: the manager over the local advertisement service and its overlay,
// as the player meets them.

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "account/AdmobManager.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIRewardedAD.h"
#include "lobby_ui/lobby_ui_fixture.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/MainThread.h"
#include "platform/services/RewardedAd.h"

namespace {

// A quarter has an exact binary form, so adding frames up brings no rounding: 19 frames are
// exactly 4.75 seconds and 20 exactly 5. The cases on either side of the countdown's end depend on
// this.
constexpr double kFrame = 0.25;
constexpr int kTextNoAd = 40;

class AdmobTest : public LobbyUiTest {
protected:
    void SetUp() override {
        LobbyUiTest::SetUp();
        // Tests overwrite this global unit id, so the value found here is put back in TearDown for
        // the tests that follow.
        m_strUnitId = GameDefine::m_strAdmobRewardID;
        // The game clock stands still at m_now until a test moves it. Wait passes frame time only,
        // so the countdown and the minute between reloads are driven separately.
        UtilityClass::SetClockSource([this] { return m_now; });
        Scene(GAME_SCENE::LOBBY);
    }
    void TearDown() override {
        LobbyUiTest::TearDown();
        // The clock source holds a pointer to this fixture, so it has to be removed before the
        // fixture is destroyed.
        UtilityClass::SetClockSource(nullptr);
        GameDefine::m_strAdmobRewardID = m_strUnitId;
    }

    static AdmobManager& ads() { return AdmobManager::Instance(); }

    // Signed in, with the first advertisement loaded.
    static void SignedIn() {
        ads().Init();
        Frames(1);
    }
    // Real time passes, in frames of a quarter second.
    static void Wait(double seconds) { Frames(static_cast<int>(seconds / kFrame), kFrame); }

    // Shows the advertisement with an action that counts its runs.
    void ShowCounting() {
        ads().Show([this] { ++m_nRewards; });
    }
    static UIRewardedAD* Overlay() { return ui().GetRewardedAD(); }
    static void PressClose() {
        UIRewardedAD* ad = Overlay();
        // A failed ASSERT leaves only this helper, not the test that called it; the return still
        // keeps the null overlay from being used below.
        ASSERT_NE(ad, nullptr) << "no advertisement on screen";
        ad->gameObject()->Find("BtnClose")->GetComponent<Button>()->Press();
    }
    // How many shown OK popups say that no advertisement is there.
    static int NoAdPopups() {
        int count = 0;
        for (UIPopupConfirm* popup : ShownConfirms()) {
            count += MessageOf(popup) == TextOf(kTextNoAd) ? 1 : 0;
        }
        return count;
    }

    std::chrono::system_clock::time_point m_now = std::chrono::system_clock::now();
    int m_nRewards = 0;
    std::string m_strUnitId;
};

// How long the player watches and how the advertisement is closed.
struct CloseCase {
    const char* name;
    // In seconds. Wait cuts off a part of a frame, so the values are multiples of kFrame; 0.0
    // closes the advertisement before any frame has passed.
    double watched;
    bool backKey;
    int rewards;
};

// GoogleTest finds this function by the type of its argument and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

class AdCloseTest : public AdmobTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AdCloseTest, PaysOnlyForAWatchedCountdown) {
    SignedIn();
    ShowCounting();
    ASSERT_NE(Overlay(), nullptr);
    Wait(GetParam().watched);
    if (GetParam().backKey) {
        PressBack();
    } else {
        PressClose();
    }
    // Closing does not pay by itself; the reward is paid in a later update. Three seconds also
    // reach past the reload that follows a second after closing, so a payment made twice by then
    // would show in the count.
    Wait(3.0);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(m_nRewards, GetParam().rewards);
    EXPECT_EQ(NoAdPopups(), 0);
}

// The second and third cases enclose the limit: 19 frames pay nothing, 20 pay once. The back key
// has a case on each side too, since it must follow the same rule as the button.
INSTANTIATE_TEST_SUITE_P(Closing, AdCloseTest,
                         ::testing::Values(CloseCase{"AtOnce", 0.0, false, 0},
                                           CloseCase{"AQuarterSecondEarly", 4.75, false, 0},
                                           CloseCase{"WhenTheCountdownEnds", 5.0, false, 1},
                                           CloseCase{"LongAfterTheCountdown", 30.0, false, 1},
                                           CloseCase{"BackKeyEarly", 2.0, true, 0},
                                           CloseCase{"BackKeyAfterTheCountdown", 6.0, true, 1}));

TEST_F(AdmobTest, TheOverlayIsOverEveryPopupAndTakesTheBackKeyFirst) {
    SignedIn();
    ui().ShowPopupYesNo("leave?", nullptr);
    ShowCounting();
    UIRewardedAD* ad = Overlay();
    ASSERT_NE(ad, nullptr);
    GameObject* root = ui().GetPopupParent()->parent();
    EXPECT_EQ(ad->gameObject()->parent(), ui().GetADParent());
    // The last child of the root is taken as the topmost layer, so the advertisement's layer must
    // stay behind no sibling, the popup layer included.
    EXPECT_EQ(root->GetChild(root->childCount() - 1), ui().GetADParent());
    PressBack();
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(ShownConfirms().size(), 1u) << "the question under the advertisement stays";
}

TEST_F(AdmobTest, OneShowingPaysOnceHoweverOftenItIsClosedAndTheNextAdLoadsASecondLater) {
    SignedIn();
    ShowCounting();
    Wait(6.0);
    // Kept only to be compared: a different pointer later means that the manager has replaced the
    // advertisement.
    const RewardedAd* shown = ads().GetRewardedAD();
    UIRewardedAD* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    PressClose();
    // The same showing is closed by its button, by a direct call and by the back key, and all
    // three together may pay only once.
    overlay->OnClickClose();
    PressBack();
    Frames(1);
    EXPECT_EQ(m_nRewards, 1);
    EXPECT_EQ(ads().GetRewardedAD(), shown) << "no reload before a second has passed";
    Wait(1.5);
    ASSERT_NE(ads().GetRewardedAD(), shown);
    EXPECT_TRUE(ads().GetRewardedAD()->IsLoaded());

    // A counter of its own tells the two actions apart: running the old action again would raise
    // m_nRewards, not this one.
    int second = 0;
    ads().Show([&second] { ++second; });
    // This frame gives the update a chance to pay. An earned mark left from the first showing
    // would run the new action here, long before its countdown ends.
    Frames(1);
    EXPECT_EQ(second, 0) << "the last showing's reward is not paid again for this one";
    Wait(5.0);
    PressClose();
    Wait(2.0);
    EXPECT_EQ(m_nRewards, 1) << "the first action is not run again";
    EXPECT_EQ(second, 1);
}

TEST_F(AdmobTest, ARestartTakesTheAdvertisementDownWithoutPayingAndANewOneLoads) {
    SignedIn();
    ShowCounting();
    const RewardedAd* shown = ads().GetRewardedAD();
    // The countdown is over, so closing now would pay. The restart must drop that reward together
    // with the overlay.
    Wait(6.0);
    GameManager::Instance().ReStart(RESTART_TYPE::NONE, false);
    Wait(2.0);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(m_nRewards, 0) << "the screen that asked is gone";
    ASSERT_NE(ads().GetRewardedAD(), shown);
    EXPECT_TRUE(ads().GetRewardedAD()->IsLoaded());
}

TEST_F(AdmobTest, TheRewardReachesTheGameOnlyInTheUpdateOnTheMainThread) {
    SignedIn();
    std::thread::id ranOn;
    ads().Show([&] {
        ++m_nRewards;
        ranOn = std::this_thread::get_id();
    });
    Wait(5.0);
    PressClose();  // outside a frame: earned and closed are reported here
    EXPECT_EQ(m_nRewards, 0);
    // The first frame after closing runs the update that pays. The action then reports the thread
    // that steps the frames, which is the one running this test.
    Frames(1);
    EXPECT_EQ(m_nRewards, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // A service reporting on a thread of its own is only recorded there.
    Wait(1.5);
    ShowCounting();
    // The two handlers are called directly, in the order of a watched showing: earned first, then
    // closed.
    std::thread service([] {
        ads().HandleOnUserEarnedReward();
        ads().HandleOnAdClosed();
    });
    // Joining first means both handlers have finished before the counter is read, so an unchanged
    // count shows that neither ran the action itself.
    service.join();
    EXPECT_EQ(m_nRewards, 1);
    Frames(1);
    EXPECT_EQ(m_nRewards, 2);
}

// Advertisements that cannot load.
struct LoadFailureCase {
    const char* name;
    std::string unitId;
    bool screen;
};

void PrintTo(const LoadFailureCase& c, std::ostream* out) {
    *out << c.name;
}

// The UI root of the next test installs its screen again.
class AdLoadFailureTest : public AdmobTest, public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(AdLoadFailureTest, IsLoggedAndNeverTakenForALoadedAdvertisement) {
    LogCapture log;
    // The id and the screen must be set before SignedIn, because Init is what makes and loads the
    // advertisement.
    GameDefine::m_strAdmobRewardID = GetParam().unitId;
    if (!GetParam().screen) {
        RewardedAd::SetScreen(nullptr);
    }
    SignedIn();
    Frames(2);
    // A failed load still leaves an advertisement object behind, so a pointer that is not null
    // does not mean there is something to show; IsLoaded decides.
    ASSERT_NE(ads().GetRewardedAD(), nullptr);
    EXPECT_FALSE(ads().GetRewardedAD()->IsLoaded());
    bool logged = false;
    for (const std::string& line : log.Messages(LogLevel::Error)) {
        // Only the part shared by the four failures is matched, so one check serves every case.
        logged = logged || line.find("AdmobManager: the rewarded advertisement") != std::string::npos;
    }
    EXPECT_TRUE(logged);

    ShowCounting();
    // Longer than the countdown, so an advertisement shown by mistake would have had the time to
    // earn its reward.
    Wait(6.0);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(NoAdPopups(), 1);
    EXPECT_EQ(m_nRewards, 0);
}

INSTANTIATE_TEST_SUITE_P(Load, AdLoadFailureTest,
                         ::testing::Values(LoadFailureCase{"EmptyUnitId", "", true},
                                           LoadFailureCase{"UnitIdWithASpace", "rewarded unit", true},
                                           LoadFailureCase{"UnitIdTooLong", std::string(101, 'a'), true},
                                           LoadFailureCase{"NoScreen", "sparkduel-rewarded-android", false}));

// The asks come 0, 30, 60 and 61 seconds after the first, and only the first and the last reload.
// The popup does not depend on the reload: four asks give four popups.
TEST_F(AdmobTest, AskingWithoutAnAdvertisementTellsThePlayerAndReloadsAtMostOnceAMinute) {
    GameDefine::m_strAdmobRewardID = "";
    SignedIn();
    const RewardedAd* first = ads().GetRewardedAD();
    ShowCounting();
    const RewardedAd* reloaded = ads().GetRewardedAD();
    EXPECT_NE(reloaded, first) << "the first ask reloads";
    m_now += std::chrono::seconds(30);
    ShowCounting();
    EXPECT_EQ(NoAdPopups(), 2);
    EXPECT_EQ(ads().GetRewardedAD(), reloaded);
    m_now += std::chrono::seconds(30);
    ShowCounting();
    // The limit is strict: a reload needs more than 60 seconds since the last one, so the ask at
    // exactly 60 keeps the old advertisement.
    EXPECT_EQ(ads().GetRewardedAD(), reloaded) << "60 seconds are not more than 60";
    m_now += std::chrono::seconds(1);
    ShowCounting();
    EXPECT_NE(ads().GetRewardedAD(), reloaded);
    EXPECT_EQ(NoAdPopups(), 4);
    EXPECT_EQ(m_nRewards, 0);
}

TEST_F(AdmobTest, OnlyTheFirstInitMakesAnAdvertisement) {
    EXPECT_EQ(ads().GetRewardedAD(), nullptr);
    SignedIn();
    const RewardedAd* first = ads().GetRewardedAD();
    ASSERT_NE(first, nullptr);
    ads().Init();
    // With no advertisement on screen a restart keeps the loaded one, unlike the restart during a
    // showing, and the Init after it must not make another.
    GameManager::Instance().ReStart(RESTART_TYPE::NONE, false);
    ads().Init();
    Frames(1);
    EXPECT_EQ(ads().GetRewardedAD(), first);
    EXPECT_TRUE(first->IsLoaded());
}

}  // namespace
