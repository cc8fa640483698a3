// The cloud save around the user document: the version gate, the single sign-in per account,
// the player's operations and the nickname.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AccountFixture.h"
#include "account/AppVersion.h"
#include "frame/GameDefine.h"
#include "platform/engine/Application.h"
#include "platform/engine/Device.h"
#include "platform/engine/LogCapture.h"
#include "platform/services/LocalNotificationService.h"

namespace {

// The expected popup messages are looked up by these numbers through TextOf, so the tests do not
// depend on the wording of the texts.
constexpr int kTextVersionUpdate = 104;
constexpr int kTextOtherDevice = 89;
// Path of the document the version gate is read from; the gate tests fill this entry of the fake
// store, or leave it out, before calling CheckVersion.
constexpr const char* kGate = "1.Login/Data";

// One comparison: both strings must be valid versions, and allowed is the expected result of
// installed >= lowest.
struct VersionCase {
    const char* name;
    const char* installed;
    const char* lowest;
    bool allowed;
};

// GoogleTest finds this overload by the type of its argument, so it has to stay in the namespace
// of VersionCase. A failing case is then printed by its name and not as raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name;
}

class VersionCompareTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCompareTest, ComparesNumberByNumber) {
    const VersionCase& c = GetParam();
    const std::optional<AppVersion> installed = AppVersion::Parse(c.installed);
    const std::optional<AppVersion> lowest = AppVersion::Parse(c.lowest);
    // Both optionals are dereferenced on the next line, and an empty one must not be. ASSERT
    // leaves the test here if either string was not parsed.
    ASSERT_TRUE(installed && lowest);
    EXPECT_EQ(*installed >= *lowest, c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Gate, VersionCompareTest,
    ::testing::Values(VersionCase{"PatchThreeIsBelowPatchTen", "1.2.3", "1.2.10", false},
                      VersionCase{"MajorTwoPassesMinorNinetyNine", "2.0.0", "1.99.999", true},
                      VersionCase{"TheSameVersionPasses", "1.0.3", "1.0.3", true},
                      VersionCase{"MinorTenIsAboveMinorNine", "1.10.0", "1.9.99", true},
                      VersionCase{"APatchDoesNotMakeUpForAMinor", "1.1.999", "1.2.0", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppVersionTest, OnlyThreeDottedNumbersAreAVersion) {
    // Each string breaks the form in one way: too few or too many parts, letters, an empty part, a
    // sign, a space at either end. The last one, 1234567890, would still fit a 32-bit int, so a
    // number can be refused as too long before it overflows.
    for (const char* bad :
         {"", "1.2", "1.2.3.4", "a.b.c", "1..3", "-1.2.3", "1.2.3 ", " 1.2.3", "1.2.x", "1234567890.0.0"}) {
        // The quotes in the message make the empty string and the stray spaces visible when a case
        // fails.
        EXPECT_FALSE(AppVersion::Parse(bad)) << '"' << bad << '"';
    }
    // An empty optional compares unequal to a value, so no separate check for success is needed.
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(AppVersion::Parse("10.20.30"), (AppVersion{10, 20, 30}));
}

class DBManagerTest : public AccountTest {
protected:
    // The notification service is reached through a shared instance, so what one test scheduled
    // would still be there in the next. It is cleared before the base fixture takes down the rest.
    void TearDown() override {
        LocalNotificationService::Instance().ClearScheduled();
        AccountTest::TearDown();
    }
    static DBManager& db() { return DBManager::Instance(); }
    // Number of requests for the blocking overlay still open. Zero at the end of a test means that
    // each request was matched by a release, on failure paths as well.
    static int Overlay() { return UIManager::Instance().GetBlockNetworkCount(); }
    // The identifier is appended to the user's path without a slash: for uid-1 this gives
    // "User/uid-1DeviceID", a document beside the user's own and not below it.
    std::string DevicePath() const { return "User/" + std::string(kUID) + "DeviceID"; }
    std::string UserPath() const { return "User/" + std::string(kUID); }
};

// What the title sees of the gate in each state of the store.
struct GateCase {
    const char* name;
    std::optional<DocMap> gate;  // none: no gate document
    const char* readFailure;     // non-empty: the read fails
    bool allowed;
    // Where allowed is false, the cases below set either updatePopup or restart, never both; the
    // test looks at updatePopup first.
    bool updatePopup;
    const char* restart;  // the code of the restart, or nullptr
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

// DBManagerTest is already a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second ::testing::Test base.
class VersionGateTest : public DBManagerTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(VersionGateTest, LetsThisVersionPlayOrSaysWhyNot) {
    const GateCase& c = GetParam();
    if (c.gate) {
        m_cStore.m_dicDocument[kGate] = *c.gate;
    }
    // Set for each case: the empty string lets reads succeed, and other text makes them fail with
    // that reason.
    m_cStore.m_strReadFailure = c.readFailure;
    // The capture has to exist before CheckVersion runs, or the restart warning checked further
    // down would be missed.
    LogCapture log;
    const Task<bool> checked = db().CheckVersion();
    // Result() is read only once the task is done. The check has to finish here without a single
    // frame being run.
    ASSERT_TRUE(checked.IsDone());
    EXPECT_EQ(checked.Result(), c.allowed);
    EXPECT_EQ(Overlay(), 0) << "the overlay is given back in every case";

    UIPopupConfirm* popup = TopConfirm();
    if (c.updatePopup) {
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetPopupType(), POPUP_TYPE::VERSION_UPDATE);
        EXPECT_EQ(MessageOf(popup), TextOf(kTextVersionUpdate));
        // OK leads to the store page but does not close the popup. Without a window the page is
        // not opened, and the log line is what shows that it was asked for.
        popup->OnClickOK();
        EXPECT_TRUE(
            log.Contains(LogLevel::Info, "WebPage: " + GameDefine::m_strStore + " (not opened: no window)"));
        EXPECT_TRUE(popup->gameObject()->activeSelf()) << "the player cannot leave the update popup";
    } else if (c.restart != nullptr) {
        EXPECT_TRUE(
            log.Contains(LogLevel::Warning, std::string("Restart to the title (code ") + c.restart + ")"));
        ASSERT_NE(popup, nullptr);
        // The restart popup shows its general text and, on a second line, the code of the place
        // that asked for the restart.
        EXPECT_EQ(MessageOf(popup), TextOf(78) + "\n" + c.restart);
    } else {
        EXPECT_EQ(popup, nullptr);
    }
}

// The gate of the first case is built from the running version, so "equal is enough" keeps being
// tested when the version number is raised.
const std::string& Installed() {
    return Application::version();
}

// A readable gate that asks for more, or has no entry for this platform, leads to the update
// popup. A gate that is malformed, missing or unreadable leads to a restart, since nothing can be
// concluded from it. The last case holds a well-formed version, so its restart comes from the
// failed read alone.
INSTANTIATE_TEST_SUITE_P(
    Gate, VersionGateTest,
    ::testing::Values(
        GateCase{"ThisVersionIsTheLowestAllowed", DocMap{{"Google", Installed()}}, "", true, false, nullptr},
        GateCase{"AnOlderVersionIsAllowed", DocMap{{"Google", "0.9.99"}}, "", true, false, nullptr},
        GateCase{"ANewerVersionIsNeeded", DocMap{{"Google", "99.0.0"}}, "", false, true, nullptr},
        GateCase{"TheGateNamesNoVersionForThisPlatform", DocMap{{"Apple", "1.0.0"}}, "", false, true,
                 nullptr},
        GateCase{"TheGateIsNotAVersion", DocMap{{"Google", "one"}}, "", false, false, "DBCheckVersion"},
        GateCase{"ThereIsNoGate", std::nullopt, "", false, false, "DBCheckVersion"},
        GateCase{"TheGateCannotBeRead", DocMap{{"Google", "1.0.0"}}, "host gone", false, false,
                 "DBCheckVersion"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DBManagerTest, AnotherDeviceSigningInSendsThisOneBackToTheTitle) {
    SignIn(DocValue());
    EXPECT_EQ(TopConfirm(), nullptr) << "this device's own sign-in does not send it away";
    EXPECT_EQ(*m_cStore.m_dicDocument[DevicePath()].Find("DeviceID"), DocValue(Device::UniqueIdentifier()));
    // The scene is set by hand so that the later return to the title is a visible change.
    GameManager::Instance().ChangeGameScene(GAME_SCENE::LOBBY);

    // The second device signs in to the same account and writes its identifier.
    m_cStore.WriteElsewhere(DevicePath(), DocMap{{"UID", kUID}, {"DeviceID", "the-other-device"}});
    UIPopupConfirm* popup = TopConfirm();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(MessageOf(popup), TextOf(kTextOtherDevice));
    EXPECT_EQ(GameManager::Instance().GetGameScene(), GAME_SCENE::LOBBY) << "nothing happens before OK";
    popup->OnClickOK();
    EXPECT_EQ(GameManager::Instance().GetGameScene(), GAME_SCENE::TITLE);
    EXPECT_FALSE(user().GetLogin());
    EXPECT_EQ(TopConfirm(), nullptr) << "straight back to the title, without the restart popup";
}

// Signs in twice within one run of the game and counts the watches the store holds.
TEST_F(DBManagerTest, ASignInStopsTheWatchOfTheLastOne) {
    SignIn(DocValue());
    user().Reset();
    SignIn(DocValue(UserDocument()));
    // Two entries here would mean that the first sign-in still listens and could react to changes
    // for a session that is over.
    EXPECT_EQ(m_cStore.m_dicWatch.size(), 1u);
    DBManager::Instance().ApplicationQuit();
    EXPECT_TRUE(m_cStore.m_dicWatch.empty());
}

TEST_F(DBManagerTest, AFailedReadOfTheUserRestartsWithoutWritingANewUserOverIt) {
    // A user with something to lose: taking the failed read for "no such user" would create a
    // fresh document over these 77 gold.
    m_cStore.m_dicDocument["User/" + std::string(kUID)] =
        DocMap{{"UID", kUID}, {"UserData", DocMap{{"Gold", 77}}}};
    m_cStore.m_strReadFailure = "connection lost";
    LogCapture log;
    // Takes the overlay as the title does before it hands over to Login. The failure path has to
    // give it back, which the last line of the test checks.
    UIManager::Instance().ShowBlockNetwork(true, false);
    user().Login(kUID, LOGIN_TYPE::GUEST);
    Frames(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DBManager: reading User/uid-1 failed: connection lost"));
    // The code is matched letter by letter, so it has to be spelled here exactly as the game logs
    // it.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Restart to the title (code DBUserShapshot)"));
    EXPECT_FALSE(user().GetLogin());
    EXPECT_TRUE(m_cStore.m_listWrite.empty());
    EXPECT_EQ(Overlay(), 0);
}

TEST_F(DBManagerTest, AnOperationShowsWhatTheHostAppliedAndARefusalChangesNothingHere) {
    SignIn(DocMap{{"UserData", DocMap{{"Crystal", 400}, {"Tutorial", false}}}});
    // Signing in writes the device document. Dropping that write lets the check for an empty list
    // below speak for the purchase alone.
    m_cStore.m_listWrite.clear();
    const TableShopInfo& box = TableManager::Instance().GetShopList(PRODUCT_TYPE::ROYAL_BOX)->front();
    // The sums below are in crystals, so the test stops here if the first box in the table is sold
    // for something else.
    ASSERT_EQ(box.m_eBuyType, BUY_TYPE::CRYSTAL);
    const CloudOperation bought = Await(db().BuyProduct(box));
    ASSERT_TRUE(bought.ok()) << bought.error;
    EXPECT_FALSE(bought.rewards.empty()) << "the host rolled the box";
    EXPECT_TRUE(m_cStore.m_listWrite.empty()) << "the game writes nothing of it itself";
    ASSERT_EQ(m_cStore.m_listOperation.size(), 1u);
    EXPECT_TRUE(m_cStore.m_listOperation[0].has_buy_royal_box());
    const DocMap& stored = *UserDocument().Find("UserData")->If<DocMap>();
    EXPECT_EQ(*stored.Find("Crystal"), DocValue(400 - box.m_nBuyPrice));
    EXPECT_EQ(data().m_nCrystal, 400 - box.m_nBuyPrice) << "the state is what the host holds";
    EXPECT_EQ(Overlay(), 0);

    // Too few crystals on the host: nothing changes here, and the title reloads what it holds.
    m_cStore.WriteElsewhere(UserPath(), DocMap{{"UserData", DocMap{{"Crystal", box.m_nBuyPrice - 1}}}});
    LogCapture log;
    const CloudOperation refused = Await(db().BuyProduct(box));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.code, sparkduel::services::INSUFFICIENT_FUNDS);
    // The refusal leaves the local amount at the result of the first purchase, even though the
    // host now holds price - 1.
    EXPECT_EQ(data().m_nCrystal, 400 - box.m_nBuyPrice);
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "DBManager: the host refused BuyRoyalBox (-11): crystals " +
                             std::to_string(box.m_nBuyPrice - 1) + " is less than the price " +
                             std::to_string(box.m_nBuyPrice) + " of royal box " + std::to_string(box.m_nID)));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Restart to the title (code DBSetUser)"));
    EXPECT_EQ(Overlay(), 0);
}

// Starts with 150 crystals. The first name leaves 150, the second takes 100 and leaves 50, and the
// third is refused because 50 is less than 100, so the name stays "Spark".
TEST_F(DBManagerTest, TheFirstNameIsFreeAndTheNextCostsCrystals) {
    SignIn(DocMap{{"UserData", DocMap{{"Crystal", 150}, {"Tutorial", false}}}});
    ASSERT_TRUE(Await(db().SetNickName("Sparky")).ok());
    EXPECT_EQ(data().GetNickName(), "Sparky");
    EXPECT_EQ(data().m_nCrystal, 150);
    ASSERT_TRUE(Await(db().SetNickName("Spark")).ok());
    EXPECT_EQ(data().m_nCrystal, 50);
    EXPECT_FALSE(Await(db().SetNickName("Broke")).ok()) << "50 crystals pay no rename";
    EXPECT_EQ(data().GetNickName(), "Spark");
}

TEST_F(DBManagerTest, ADeviceSignedOutByAnotherSavesAndAsksNothingMore) {
    SignIn(DocValue());
    m_cStore.WriteElsewhere(DevicePath(), DocMap{{"UID", kUID}, {"DeviceID", "the-other-device"}});
    // Guards the rest of the test: without the superseded state, the empty lists at the end would
    // prove nothing about it.
    ASSERT_TRUE(db().IsSuperseded());
    m_cStore.m_listWrite.clear();
    m_cStore.m_listOperation.clear();
    // Makes a change that a device still in charge would have to save.
    user().SetUserCharID(40001);
    for (int i = 0; i < 30; ++i) {
        Tick(1.0f);  // past the periodic save and any timer
    }
    // Thirty hours reach the next day from whatever hour the test starts at, so a daily refresh
    // would be due as well.
    Advance(std::chrono::hours(30));
    Tick(1.0f);
    // The call fails on this side: the list of operations stays empty, so the host was never
    // asked.
    EXPECT_FALSE(Await(db().LevelUpCard(10001)).ok());
    EXPECT_TRUE(m_cStore.m_listWrite.empty());
    EXPECT_TRUE(m_cStore.m_listOperation.empty());
}

}  // namespace
