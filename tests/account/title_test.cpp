// The title screen as the player meets it: the terms on a first start, the buttons, guest and
// Google sign-in, the automatic sign-in of the next start and the options popup's account links.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "AccountFixture.h"
#include "account/UITitle.h"
#include "frame/OptionManager.h"
#include "lobby_ui/UIPopupTerms.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Prefs.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/ui/Button.h"

namespace {

// An accepted sign-in. The display name is derived from the id, so "guest-1" becomes "Player
// guest-1".
AuthResult Account(const std::string& id) {
    AuthResult result;
    result.status = AuthResult::Status::Succeeded;
    result.accountId = id;
    result.displayName = "Player " + id;
    return result;
}

// An answer without an account: accountId and displayName keep their default values, and only the
// status and the reason are set.
AuthResult Refused(AuthResult::Status status, const std::string& error) {
    AuthResult result;
    result.status = status;
    result.error = error;
    return result;
}

// The sign-in service as the test scripts it; every answer comes from another thread, as the
// service's own would.
class ScriptedCloudAuth : public CloudAuth {
public:
    // Answered at once on the caller's thread, unlike the three sign-in calls below.
    Task<bool> IsReachable() override { return Task<bool>::FromResult(m_bReachable); }
    Task<AuthResult> SignInAnonymously() override {
        // Counted when the call is made and not when the answer is used, so a test can tell
        // "asked" from "signed in".
        ++m_nGuestSignIns;
        return FromAnotherThread(m_cGuest);
    }
    Task<AuthResult> SignInWithGoogle(const std::string& strIdToken) override {
        // Sign-in and link share this list. Its length is therefore the number of times a token
        // was used for either purpose, in the order of the calls.
        m_listTokens.push_back(strIdToken);
        return FromAnotherThread(m_cGoogle);
    }
    Task<AuthResult> LinkWithGoogle(const std::string& strIdToken) override {
        m_listTokens.push_back(strIdToken);
        return FromAnotherThread(m_cLink);
    }
    void SignOut() override { ++m_nSignOuts; }

    bool m_bReachable = true;
    AuthResult m_cGuest = Account("guest-1");
    AuthResult m_cGoogle = Account("google-1");
    // The same id as the guest's: a successful link keeps the account and only adds another way to
    // sign in to it.
    AuthResult m_cLink = Account("guest-1");
    int m_nGuestSignIns = 0;
    int m_nSignOuts = 0;
    std::vector<std::string> m_listTokens;

private:
    // The join makes this repeatable: the result is set from a foreign thread, yet the task is
    // complete by the time it is returned. What the tests then observe is only the way back to the
    // main thread. The lambda holds a copy of source, so copies have to share one result.
    static Task<AuthResult> FromAnotherThread(const AuthResult& result) {
        TaskSource<AuthResult> source;
        std::thread([source, result] { source.SetResult(result); }).join();
        return source.GetTask();
    }
};

// The games service: accepts the player or not; the token arrives after some frames.
class ScriptedGamesPlatform : public GamesPlatform {
public:
    Task<bool> Authenticate() override {
        // A refusal also clears the flag, so IsAuthenticated agrees with the latest answer.
        m_bAuthenticated = m_bAccepts;
        return Task<bool>::FromResult(m_bAccepts);
    }
    bool IsAuthenticated() const override { return m_bAuthenticated; }
    // The counter is tested before it is lowered. Starting at 3, the calls see 3, 2 and 1 and
    // return an empty string; the fourth sees 0 and returns the token. From then on the counter is
    // negative and each call returns the token.
    std::string GetIdToken() override { return m_nEmptyTokens-- > 0 ? std::string() : "id-token"; }
    void SignOut() override {
        m_bAuthenticated = false;
        ++m_nSignOuts;
    }

    bool m_bAccepts = true;
    bool m_bAuthenticated = false;
    int m_nEmptyTokens = 3;
    int m_nSignOuts = 0;
};

// Starts the title against scripted services and a fake store. By default the terms are accepted,
// the version gate lets this version in, and both services say yes; a test changes the one thing
// it is about before calling Start.
class TitleTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // Saved settings outlive a test, so a sign-in kind stored by an earlier one would start an
        // automatic sign-in here. They are cleared before the terms are set, because accepting the
        // terms is itself kept there, under OptionTerms.
        Prefs::DeleteAll();
        OptionManager::Instance().SetTerms(true);
        m_cStore.m_dicDocument["1.Login/Data"] = DocMap{{"Google", Application::version()}};
        // The account comes from the scripted sign-in and not from the fixture's own id, so the
        // user document has to be the one of "guest-1".
        m_cStore.m_strUserPath = "User/guest-1";
        // The title gets plain pointers to members of this fixture, so TearDown has to take them
        // back before the members are destroyed.
        UITitle::SetServices(&m_cAuth, &m_cGames);
    }
    void TearDown() override {
        UITitle::SetServices(nullptr, nullptr);
        Prefs::DeleteAll();
        LocalNotificationService::Instance().ClearScheduled();
        AccountTest::TearDown();
    }

    // Starts the game at the title and lets the sequence run.
    void Start(LOGIN_TYPE stored) {
        // Stored before the scene changes, because the title's sequence decides from it whether to
        // sign in by itself.
        Prefs::SetInt("SaveLoginType", ToInt(stored));
        GameManager::Instance().ChangeGameScene(GAME_SCENE::TITLE);
        // Eight frames cover the whole sequence, including the three frames' worth of empty tokens
        // a Google sign-in has to wait through.
        Frames(8);
    }
    static UITitle& title() { return *UIManager::Instance().GetTitle(); }
    // The result is dereferenced unchecked by the helpers below, so the path has to name a part
    // that exists.
    static GameObject* Part(const char* path) { return title().gameObject()->Find(path); }
    // activeInHierarchy also requires the parents to be active, so a button inside a hidden panel
    // counts as not shown.
    static bool Shown(const char* path) { return Part(path)->activeInHierarchy(); }
    static std::string TextAt(const char* path) { return Part(path)->GetComponent<Text>()->text; }
    static void Tap(const char* path) { Part(path)->GetComponent<Button>()->onClick.Invoke(); }
    // The default of -1 tells a key that was never written from a stored 0, which is what a
    // forgotten sign-in leaves behind.
    static int StoredLoginType() { return Prefs::GetInt("SaveLoginType", -1); }
    static GAME_SCENE Scene() { return GameManager::Instance().GetGameScene(); }
    // A popup that was closed may still be registered with the UIManager. Checking activeSelf
    // makes a hidden one count as no popup.
    static UIPopupTerms* Terms() {
        auto* terms = static_cast<UIPopupTerms*>(UIManager::Instance().GetPopup(UIPOPUP_TYPE::Terms));
        return terms != nullptr && terms->gameObject()->activeSelf() ? terms : nullptr;
    }
    // The state in which the title does nothing until a button is tapped. These are EXPECT checks,
    // so a failure here does not stop the calling test.
    static void WaitingForThePlayer() {
        EXPECT_EQ(Scene(), GAME_SCENE::TITLE);
        EXPECT_TRUE(Shown("BtnGoogle"));
        EXPECT_TRUE(Shown("BtnGuest"));
        EXPECT_FALSE(Shown("BtnApple")) << "no Apple sign-in on this platform";
    }

    ScriptedCloudAuth m_cAuth;
    ScriptedGamesPlatform m_cGames;
};

TEST_F(TitleTest, AFirstStartAsksForTheTermsAndThenWaitsForThePlayer) {
    // Overrides the acceptance that SetUp gave, and has to come before Start.
    OptionManager::Instance().SetTerms(false);
    Start(LOGIN_TYPE::NONE);
    UIPopupTerms* terms = Terms();
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->gameObject()->Find("TextTitle")->GetComponent<Text>()->text, TextOf(137));
    EXPECT_FALSE(Shown("BtnGoogle"));
    EXPECT_EQ(TextAt("TextState/Text"), TextOf(103));

    // Plays one press of the key: BeginFrame clears earlier input, the key counts for the single
    // frame run here, and the second BeginFrame clears it again so that later frames do not see
    // it.
    Input::BeginFrame();
    Input::KeyPressed(Input::Key::Escape);
    Frames(1);
    Input::BeginFrame();
    EXPECT_EQ(Terms(), terms) << "the back key cannot dismiss the terms";

    terms->OnClickOK();
    Frames(8);
    EXPECT_TRUE(OptionManager::Instance().GetTerms());
    EXPECT_EQ(Prefs::GetInt("OptionTerms", 0), 1);
    EXPECT_EQ(Terms(), nullptr);
    WaitingForThePlayer();
    EXPECT_EQ(TextAt("BtnGuest/Text"), TextOf(95));
    EXPECT_EQ(TextAt("TextVersion"), "ver " + Application::version());
    // With no stored sign-in kind, accepting the terms must not sign anybody in.
    EXPECT_EQ(m_cAuth.m_nGuestSignIns, 0);
}

TEST_F(TitleTest, AGuestSignInIsHandedOverOnTheMainThreadAndRemembered) {
    Start(LOGIN_TYPE::NONE);
    WaitingForThePlayer();
    Tap("BtnGuest");
    UIPopupConfirm* question = TopConfirm();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(MessageOf(question), TextOf(100));
    // Escape answers the question with No.
    question->OnClickEsc();
    EXPECT_EQ(m_cAuth.m_nGuestSignIns, 0) << "No leaves the title as it was";
    WaitingForThePlayer();

    Tap("BtnGuest");
    TopConfirm()->OnClickOK();
    // The service is called within the click itself; no frame has run yet.
    EXPECT_EQ(m_cAuth.m_nGuestSignIns, 1);
    EXPECT_EQ(TextAt("TextState/Text"), TextOf(93));
    EXPECT_NE(UIManager::Instance().GetBlockNetwork(), nullptr);
    // FromAnotherThread has already joined, so the answer exists at this point. The account id is
    // still empty because the continuation runs on the main thread during a frame.
    EXPECT_EQ(data().m_strUID.Get(), "") << "the answer of the other thread waits for a frame";
    Frames(8);
    EXPECT_EQ(Scene(), GAME_SCENE::LOBBY);
    EXPECT_EQ(data().m_strUID.Get(), "guest-1");
    EXPECT_EQ(user().GetLoginType(), LOGIN_TYPE::GUEST);
    EXPECT_EQ(StoredLoginType(), ToInt(LOGIN_TYPE::GUEST));
    // A completed sign-in leaves the count of automatic attempts at zero, so the next start is
    // free to try again.
    EXPECT_EQ(title().GetAutoLoginCount(), 0);
    EXPECT_EQ(UIManager::Instance().GetBlockNetworkCount(), 0) << "the user load gives the overlay back";

    // The next start signs in by itself.
    GameManager::Instance().ReStart(RESTART_TYPE::NONE, false);
    Frames(8);
    // One from the tap and one from the restarted title, which found GUEST stored.
    EXPECT_EQ(m_cAuth.m_nGuestSignIns, 2);
    EXPECT_EQ(Scene(), GAME_SCENE::LOBBY);
}

TEST_F(TitleTest, AnAutomaticSignInThatNeverCompletedIsNotTriedASecondTime) {
    // The games service still accepts the player and hands out a token; it is the cloud sign-in
    // behind it that refuses.
    m_cAuth.m_cGoogle = Refused(AuthResult::Status::Failed, "the host refused the token");
    LogCapture log;
    Start(LOGIN_TYPE::GOOGLE);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Google Success"));
    EXPECT_EQ(m_cAuth.m_listTokens, (std::vector<std::string>{"id-token"})) << "asked once a token came";
    UIPopupConfirm* restart = TopConfirm();
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(MessageOf(restart), TextOf(78) + "\nFirebaseLoginFail");
    // The attempt is counted and, having failed, not taken back. The next start finds the 1 and
    // asks the player instead of failing the same way in a loop.
    EXPECT_EQ(title().GetAutoLoginCount(), 1);

    restart->OnClickOK();
    Frames(8);
    WaitingForThePlayer();
    EXPECT_EQ(StoredLoginType(), 0) << "the stored sign-in kind is forgotten";
    EXPECT_EQ(m_cAuth.m_listTokens.size(), 1u) << "no second automatic attempt";
}

TEST_F(TitleTest, AGamesServiceThatRefusesThePlayerRestarts) {
    m_cGames.m_bAccepts = false;
    LogCapture log;
    Start(LOGIN_TYPE::GOOGLE);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Google Fail"));
    EXPECT_EQ(MessageOf(TopConfirm()), TextOf(78) + "\nGoogleLoginFail");
    // The restart comes before any token is requested, so the cloud sign-in is never reached.
    EXPECT_TRUE(m_cAuth.m_listTokens.empty());
}

TEST_F(TitleTest, WithoutTheServicesHostTheTitleRestartsWithThePopup) {
    m_cAuth.m_bReachable = false;
    Start(LOGIN_TYPE::GUEST);
    // No code follows the text here, unlike the restarts after a failed sign-in.
    EXPECT_EQ(MessageOf(TopConfirm()), TextOf(78));
    // Reachability comes first in the sequence: neither the version gate nor the sign-in is tried
    // without the host.
    EXPECT_EQ(m_cStore.m_nReads, 0) << "the version is not checked";
    EXPECT_EQ(m_cAuth.m_nGuestSignIns, 0);
}

TEST_F(TitleTest, SigningOutForgetsTheSignInAndKeepsAGuestsAccount) {
    Start(LOGIN_TYPE::GUEST);
    title().GoogleLogout();
    EXPECT_EQ(StoredLoginType(), 0);
    EXPECT_EQ(m_cAuth.m_nSignOuts, 0) << "a guest stays signed in to the cloud";

    // The guest start never went through the games service, so the state of a Google player is set
    // up by hand: authenticated there, with GOOGLE as the stored kind. This time both services are
    // signed out.
    m_cGames.m_bAuthenticated = true;
    Prefs::SetInt("SaveLoginType", ToInt(LOGIN_TYPE::GOOGLE));
    title().GoogleLogout();
    EXPECT_EQ(StoredLoginType(), 0);
    EXPECT_EQ(m_cGames.m_nSignOuts, 1);
    EXPECT_EQ(m_cAuth.m_nSignOuts, 1);
}

TEST_F(TitleTest, TheLogoGrowsInAndItsBurstShakesThenRests) {
    GameManager::Instance().ChangeGameScene(GAME_SCENE::TITLE);
    GameObject* logo = Part("Bg/1/4");
    GameObject* burst = Part("Bg/1/5");
    EXPECT_FLOAT_EQ(logo->rectTransform().localScale.x, 0.1f);
    EXPECT_FALSE(burst->activeSelf());
    // Steps of 10 ms catch the animation halfway: 30 of them make 0.3 s, and with the 100 below
    // the total is 1.3 s, by which time logo and burst have reached their resting sizes.
    Frames(30, 0.01);  // 0.3 s: still growing
    EXPECT_GT(logo->rectTransform().localScale.x, 0.1f);
    EXPECT_LT(logo->rectTransform().localScale.x, 1.1f);
    EXPECT_FALSE(burst->activeSelf());
    Frames(100, 0.01);
    EXPECT_TRUE(burst->activeSelf());
    EXPECT_FLOAT_EQ(logo->rectTransform().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(burst->rectTransform().localScale.x, 0.8f);
}

// One outcome of linking a guest to Google: what the service answers, what the player is told, and
// which sign-in kind is left for the next start.
struct LinkCase {
    const char* name;
    AuthResult link;
    int popupText;     // the text of the popup shown, 0: none
    const char* code;  // the restart code the popup names, nullptr: none
    int stored;        // SaveLoginType afterwards
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

// TitleTest already brings the GoogleTest base class, so only the parameter interface is mixed in.
class GuestLinkTest : public TitleTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(GuestLinkTest, EndsWithTheTitleAndTheSignInOfTheNextStart) {
    const LinkCase& c = GetParam();
    m_cAuth.m_cLink = c.link;
    Start(LOGIN_TYPE::GUEST);
    // Linking starts from a signed-in guest; if that sign-in failed, nothing below would mean
    // anything.
    ASSERT_EQ(Scene(), GAME_SCENE::LOBBY);
    title().ChangeGuestToGoogle();
    // After a link, the Google sign-in leads to the guest's account and no longer to "google-1".
    // This answer is used only by the restarted title, so it can be set once the link is under
    // way.
    m_cAuth.m_cGoogle = Account("guest-1");
    Frames(8);
    EXPECT_EQ(StoredLoginType(), c.stored);
    UIPopupConfirm* popup = TopConfirm();
    if (c.popupText != 0) {
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(MessageOf(popup),
                  TextOf(c.popupText) + (c.code != nullptr ? std::string("\n") + c.code : ""));
        // With a popup, the restart waits for OK and needs its own frames. Without one, link,
        // restart and new sign-in all fit into the eight frames above.
        popup->OnClickOK();
        Frames(8);
    } else {
        EXPECT_EQ(popup, nullptr);
    }
    if (c.stored == ToInt(LOGIN_TYPE::GOOGLE)) {
        EXPECT_EQ(Scene(), GAME_SCENE::LOBBY) << "the restarted title signs in with Google";
        EXPECT_EQ(user().GetLoginType(), LOGIN_TYPE::GOOGLE);
        // The link's token is recorded even when the link is refused, so both cases that end with
        // Google count two.
        EXPECT_EQ(m_cAuth.m_listTokens.size(), 2u) << "the link, then the sign-in";
    } else {
        WaitingForThePlayer();
    }
}

// A Google player who already has an account is told so (text 102), and the next start still uses
// Google, which leads to that account. Cancelling stores 0, so the title waits for the player and
// does not return to the guest by itself.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, GuestLinkTest,
    ::testing::Values(LinkCase{"LinkedTheNextStartSignsInWithGoogle", Account("guest-1"), 0, nullptr, 1},
                      LinkCase{"TheGooglePlayerHasAnAccountAlready",
                               Refused(AuthResult::Status::Failed, "GAMES_PLAYER_ALREADY_LINKED"), 102,
                               nullptr, 1},
                      LinkCase{"CancelledTheGameRestartsWithItsCode",
                               Refused(AuthResult::Status::Cancelled, ""), 78, "ChangeGuestToGoogle", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
