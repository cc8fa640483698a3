/*
 * Runs the title sequence and turns a sign-in into a loaded user. Reset starts StartTitle, which
 * checks the services, version and terms and then starts the stored sign-in or shows the buttons.
 * Both sign-in paths end in OnSignIn, which keeps the account and raises m_bLoginReady; the next
 * Update hands it to UserManager. Linking a guest ends in OnLink, which leads to a restart
 * instead. m_nSequence marks which title run a sign-in belongs to, and SetServices has to come
 * before Reset for the sequence to get past its start.
 */
#include "account/UITitle.h"

#include "account/DBManager.h"
#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/GameManager.h"
#include "frame/ObjectManager.h"
#include "frame/OptionManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIPopupTerms.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {

const std::string kSaveLoginType = "SaveLoginType";

constexpr int32_t kTextStarting = 103;
constexpr int32_t kTextGuestButton = 95;
constexpr int32_t kTextAutoLogin = 90;
constexpr int32_t kTextGoogleLogin = 92;
constexpr int32_t kTextGuestLogin = 93;
constexpr int32_t kTextLoadingUser = 91;
constexpr int32_t kTextGuestQuestion = 100;
constexpr int32_t kTextLinkFailed = 102;

std::string GetText(int32_t id) {
    return TableManager::Instance().GetText(id);
}

// The range is tested before the cast because a number outside the enum would match no named case
// in StartTitle, leaving the title with neither a sign-in nor buttons. MAX itself is out of range.
LOGIN_TYPE StoredLoginType() {
    const int stored = Prefs::GetInt(kSaveLoginType, 0);
    if (stored < ToInt(LOGIN_TYPE::NONE) || stored >= ToInt(LOGIN_TYPE::MAX)) {
        Log::Warning(UtilityClass::StrFormat("UITitle: {0} {1} is no sign-in kind; none is used",
                                             kSaveLoginType, stored));
        return LOGIN_TYPE::NONE;
    }
    return static_cast<LOGIN_TYPE>(stored);
}

}  // namespace

void UITitle::Awake() {
    GameObject* root = gameObject();
    m_btnGoogle = FindChecked<Button>(root, "BtnGoogle");
    m_btnApple = FindChecked<Button>(root, "BtnApple");
    m_btnGuest = FindChecked<Button>(root, "BtnGuest");
    m_textGuest = FindChecked<Text>(root, "BtnGuest/Text");
    m_textState = FindChecked<Text>(root, "TextState/Text");
    m_textVersion = FindChecked<Text>(root, "TextVersion");
    m_goLogo = FindChecked(root, "Bg/1/4");
    m_goLogoEffect = FindChecked(root, "Bg/1/5");
    if (m_btnGoogle != nullptr) {
        m_btnGoogle->onClick.AddListener([this] { OnClickGoogle(); });
    }
    // "BtnApple" does nothing on this platform.
    if (m_btnGuest != nullptr) {
        // Only a press asks the question first; the automatic guest sign-in calls OnClickGuest
        // directly.
        m_btnGuest->onClick.AddListener([this] {
            UIManager::Instance().ShowPopupYesNo(GetText(kTextGuestQuestion), [this] { OnClickGuest(); });
        });
    }
    if (m_textState != nullptr) {
        m_textState->text.clear();
    }
}

void UITitle::SetServices(CloudAuth* auth, GamesPlatform* games) {
    // The pointers are not owned and are shared by every title, so the services must outlive the
    // titles that use them.
    m_cAuth = auth;
    m_cGames = games;
}

void UITitle::Show(bool show) {
    gameObject()->SetActive(show);
}

void UITitle::Reset() {
    // Raised so that a sign-in still under way no longer matches and OnSignIn drops it. Clearing
    // m_bLoginReady likewise discards an accepted account that Update has not handed over yet.
    ++m_nSequence;
    m_bLoginReady = false;
    StopAllCoroutines();
    StartCoroutine(StartTitle());
    PlayLogo();
}

// m_nAutoLoginCount is raised just before a sign-in and zeroed at the hand-over, so a value above
// 0 here means the last try did not finish. Example: a stored GUEST starts with 0 and goes to 1;
// the sign-in fails and restarts; the next run sees 1, stores NONE and shows the buttons instead
// of failing in a loop.
Routine UITitle::StartTitle() {
    // The games service of this machine gives id tokens without being configured.
    if (m_nAutoLoginCount > 0) {
        // The last automatic sign-in never reached the hand-over: the player chooses this time.
        SaveLoginType(LOGIN_TYPE::NONE);
    }
    ShowLoginButtons(false);
    m_eLoginType = StoredLoginType();
    SetState(kTextStarting);
    FillLabels();

    if (!ServicesConnected("the title waits at its start")) {
        co_return;
    }
    if (!co_await m_cAuth->IsReachable()) {
        Log::Warning("UITitle: the services host does not answer");
        co_await WaitForSecondsRealtime(0.001f);
        GameManager::Instance().ReStart(RESTART_TYPE::NONE, true);
        co_return;
    }
    // On false the sequence ends here with the buttons still hidden, so no sign-in can start from
    // them.
    if (!co_await DBManager::Instance().CheckVersion()) {
        co_return;
    }
    if (!OptionManager::Instance().GetTerms()) {
        // The sequence does not wait for the popup: it ends, and sign-in is reached only by a new
        // run that finds the terms accepted.
        if (auto* terms = ObjectManager::Instance().LoadUI<UIPopupTerms>(GameDefine::m_strPathUIPopup)) {
            UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::Terms, terms);
            terms->Reset();
        }
        co_return;
    }
    ++m_nAutoLoginCount;
    SetState(kTextAutoLogin);
    switch (m_eLoginType) {
        case LOGIN_TYPE::GOOGLE:
            OnClickGoogle();
            break;
        case LOGIN_TYPE::GUEST:
            OnClickGuest();
            break;
        case LOGIN_TYPE::NONE:
            ShowLoginButtons(true);
            break;
        default:
            // Apple: never stored on this platform.
            break;
    }
}

bool UITitle::ServicesConnected(const char* consequence) {
    if (m_cAuth == nullptr || m_cGames == nullptr) {
        Log::Warning(std::string("UITitle: no sign-in services are connected; ") + consequence);
        return false;
    }
    return true;
}

void UITitle::OnClickGoogle() {
    if (!ServicesConnected("no Google sign-in")) {
        return;
    }
    SetState(kTextGoogleLogin);
    UIManager::Instance().ShowBlockNetwork(true, false);
    // Copied before the request goes out. Reading m_nSequence in the callback would give the
    // number of the current run, and a late answer would then always match.
    const int32_t sequence = m_nSequence;
    m_cGames->Authenticate().Then([this, sequence](bool authenticated) {
        if (!authenticated) {
            Log::Error("Google Fail");
            GameManager::Instance().ReStart(RESTART_TYPE::GoogleLoginFail, true);
            return;
        }
        Log::Info("Google Success");
        // Runs on UIManager, so StopAllCoroutines on the title does not end it; the sequence
        // number is what keeps its result out of a later run.
        UIManager::Instance().StartCoroutine(GoogleSignIn(sequence));
    });
}

// Asks once without waiting and then once a frame, writing through the pointer into the caller's
// local. The caller must co_await this routine to its end so that the local stays alive and the
// token is filled.
Routine UITitle::WaitIdToken(std::string* token) {
    for (*token = m_cGames->GetIdToken(); token->empty(); *token = m_cGames->GetIdToken()) {
        co_await NextFrame();
    }
}

Routine UITitle::GoogleSignIn(int32_t nSequence) {
    std::string token;
    co_await WaitIdToken(&token);
    const AuthResult result = co_await m_cAuth->SignInWithGoogle(token);
    OnSignIn(result, LOGIN_TYPE::GOOGLE, RESTART_TYPE::FirebaseLoginFail, nSequence);
}

void UITitle::OnClickGuest() {
    if (!ServicesConnected("no guest sign-in")) {
        return;
    }
    SetState(kTextGuestLogin);
    UIManager::Instance().ShowBlockNetwork(true, false);
    const int32_t sequence = m_nSequence;
    m_cAuth->SignInAnonymously().Then([this, sequence](const AuthResult& result) {
        OnSignIn(result, LOGIN_TYPE::GUEST, RESTART_TYPE::GuestLoginFail, sequence);
    });
}

void UITitle::OnSignIn(const AuthResult& result, LOGIN_TYPE eType, RESTART_TYPE eFailure, int32_t nSequence) {
    // Tested before the status, so that neither an old success nor an old failure touches the new
    // run. Example: a sign-in started in run 3 and answered after Reset made it 4 is logged and
    // dropped, without a restart.
    if (nSequence != m_nSequence) {
        Log::Warning("UITitle: a sign-in of an earlier title sequence ended; it is not used");
        return;
    }
    if (!result.succeeded()) {
        Log::Error(UtilityClass::StrFormat(
            "UITitle: signing in {0}: {1}",
            result.status == AuthResult::Status::Cancelled ? "was cancelled" : "failed", result.error));
        GameManager::Instance().ReStart(eFailure, true);
        return;
    }
    Log::Info(UtilityClass::StrFormat("User signed in successfully: {0} ({1})", result.displayName,
                                      result.accountId));
    // Handed over in the next update.
    m_eLoginType = eType;
    m_strLoginUID = result.accountId;
    m_bLoginReady = true;
}

void UITitle::Update() {
    if (!m_bLoginReady) {
        return;
    }
    m_bLoginReady = false;
    // Stored at the hand-over rather than at the button press, so a first try that fails is not
    // repeated automatically at the next start.
    SaveLoginType(m_eLoginType);
    SetState(kTextLoadingUser);
    m_nAutoLoginCount = 0;
    // The overlay of the sign-in stays up until the user is loaded.
    UserManager::Instance().Login(m_strLoginUID, m_eLoginType);
}

void UITitle::GoogleLogout() {
    SaveLoginType(LOGIN_TYPE::NONE);
    if (!ServicesConnected("nothing to sign out of")) {
        return;
    }
    // A guest stays signed in to the cloud, so the guest button returns to the same account.
    if (m_cGames->IsAuthenticated()) {
        m_cGames->SignOut();
        m_cAuth->SignOut();
    }
}

// Works in the same steps as OnClickGoogle, but LinkWithGoogle takes the place of the sign-in, and
// the result goes to OnLink instead of through m_bLoginReady to Update.
void UITitle::ChangeGuestToGoogle() {
    if (!ServicesConnected("the guest account is not linked")) {
        return;
    }
    UIManager::Instance().ShowBlockNetwork(true, false);
    m_cGames->Authenticate().Then([this](bool authenticated) {
        if (!authenticated) {
            Log::Error("GuestToGoogle Fail");
            GameManager::Instance().ReStart(RESTART_TYPE::ChangeGuestToGoogle, true);
            return;
        }
        Log::Info("GuestToGoogle Success");
        UIManager::Instance().StartCoroutine(LinkGuestToGoogle());
    });
}

Routine UITitle::LinkGuestToGoogle() {
    std::string token;
    co_await WaitIdToken(&token);
    UIManager::Instance().ShowBlockNetwork(false, false);
    OnLink(co_await m_cAuth->LinkWithGoogle(token));
}

void UITitle::OnLink(const AuthResult& result) {
    switch (result.status) {
        case AuthResult::Status::Cancelled:
            Log::Warning("UITitle: linking the guest account was cancelled");
            GoogleLogout();
            GameManager::Instance().ReStart(RESTART_TYPE::ChangeGuestToGoogle, true);
            return;
        case AuthResult::Status::Failed:
            // Most often the player has an account of its own already: that one is used from now on.
            Log::Warning("UITitle: linking the guest account failed: " + result.error);
            if (m_cGames->IsAuthenticated()) {
                m_cGames->SignOut();
            }
            m_eLoginType = LOGIN_TYPE::GOOGLE;
            // With GOOGLE stored and m_nAutoLoginCount zeroed at the last hand-over, the restarted
            // title signs in through OnClickGoogle by itself.
            SaveLoginType(LOGIN_TYPE::GOOGLE);
            UIManager::Instance().ShowPopupOK(
                GetText(kTextLinkFailed), [] { GameManager::Instance().ReStart(RESTART_TYPE::NONE, false); });
            return;
        case AuthResult::Status::Succeeded:
            Log::Info(UtilityClass::StrFormat("UITitle: the guest account is linked: {0} ({1})",
                                              result.displayName, result.accountId));
            m_eLoginType = LOGIN_TYPE::GOOGLE;
            SaveLoginType(LOGIN_TYPE::GOOGLE);
            // m_bLoginReady is not raised, so this id is not handed over from here; the restarted
            // title signs in again and sets it anew.
            m_strLoginUID = result.accountId;
            GameManager::Instance().ReStart(RESTART_TYPE::NONE, false);
            return;
    }
}

void UITitle::ShowLoginButtons(bool show) {
    for (Button* button : {m_btnGoogle, m_btnApple, m_btnGuest}) {
        if (button != nullptr) {
            // No Apple sign-in on this platform: its button is never shown.
            button->gameObject()->SetActive(show && button != m_btnApple);
        }
    }
}

void UITitle::FillLabels() {
    if (m_textGuest != nullptr) {
        m_textGuest->text = GetText(kTextGuestButton);
    }
    if (m_textVersion != nullptr) {
        m_textVersion->text = UtilityClass::StrFormat("ver {0}", Application::version());
    }
}

void UITitle::SetState(int32_t nText) {
    if (m_textState != nullptr) {
        m_textState->text = GetText(nText);
    }
}

void UITitle::SaveLoginType(LOGIN_TYPE eType) {
    Prefs::SetInt(kSaveLoginType, ToInt(eType));
}

void UITitle::PlayLogo() {
    if (m_goLogo == nullptr || m_goLogoEffect == nullptr) {
        return;
    }
    GameObject* logo = m_goLogo;
    GameObject* effect = m_goLogoEffect;
    // A restart during the animation begins it again.
    TweenManager::Instance().KillTweens(logo);
    TweenManager::Instance().KillTweens(effect);
    effect->SetActive(false);
    logo->rectTransform().localScale = Vector3{0.1f, 0.1f, 1};
    // The logo overshoots to 1.1 in 0.45 s; then the effect appears and shakes for 0.6 s while the
    // logo settles back to 1 in 0.2 s, both starting in the same callback.
    Tween::ScaleTo(logo, Vector3{1.1f, 1.1f, 1}, 0.45f).SetEase(Ease::OutSine).OnComplete([logo, effect] {
        effect->SetActive(true);
        Tween::ShakeScale(effect, 0.6f, 0.3f, 10, 90).OnComplete([effect] {
            effect->rectTransform().localScale = Vector3{0.8f, 0.8f, 1};
        });
        Tween::ScaleTo(logo, Vector3{1, 1, 1}, 0.2f).SetEase(Ease::OutSine);
    });
}

// Raising m_nSequence, as in Reset, turns away sign-ins still under way while the buttons are
// shown.
void UITitle::Showcase() {
    // The sequence is not run here: the screen waits for the player's choice.
    ++m_nSequence;
    StopAllCoroutines();
    FillLabels();
    SetState(kTextAutoLogin);
    ShowLoginButtons(true);
    PlayLogo();
}
