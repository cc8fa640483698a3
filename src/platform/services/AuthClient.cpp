/*
 * Holds one account's session with the services host: requests go out over a single connection,
 * and their answers come back in callbacks that change the account fields. Guest, games-service
 * and linking requests share SignIn, and a successful answer passes through Accept, which fills in
 * the account and its token. Service has to be called regularly, because it moves the connection
 * and then checks whether the token is due for renewal. A refused renewal may lead on to
 * SignInAgain, which uses the credential file. A non-empty account id means signed in, and the
 * renewal callbacks compare it with the id they started from to drop late answers.
 */
#include "platform/services/AuthClient.h"

#include <chrono>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Profile.h"
#include "platform/services/ServiceConnection.h"

namespace sv = sparkduel::services;

namespace {

// Renewal starts this long before the token runs out, which also covers a client clock that is
// somewhat off the host's; one that cannot reach the host is tried again a minute later.
constexpr int64_t kRenewBeforeMillis = 60LL * 60 * 1000;
constexpr int64_t kRenewRetryMillis = 60LL * 1000;

// A refusal that says nothing of the session: the host could not be reached or was busy.
bool Passing(int32_t code) {
    // These codes lead to another try after a minute; other refusals are taken as final for the
    // token that was sent.
    return code == sv::INTERNAL_ERROR || code == sv::RATE_LIMITED;
}

// Begins with the bracketed code, so callers put their own words and a space in front: code 7 with
// the message "expired" gives "(7): expired".
std::string Refusal(const sv::Response& response) {
    return "(" + std::to_string(response.return_code()) + "): " + response.debug_message();
}

// Also used for an OK answer that carries no account. The code is then sv::OK although the sign-in
// failed, so callers must judge by the status.
AuthResult Failure(const sv::Response& response) {
    AuthResult result;
    result.status = AuthResult::Status::Failed;
    result.code = response.return_code();
    result.error = response.debug_message();
    return result;
}

}  // namespace

AuthClient::AuthClient(ServiceEndpoint endpoint, std::filesystem::path credentialFile)
    : m_pConnection(std::make_unique<ServiceConnection>("Auth", std::move(endpoint))),
      m_strCredentialFile(std::move(credentialFile)) {}

// Defined here, where ServiceConnection is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
AuthClient::~AuthClient() = default;

AuthClient& AuthClient::Instance() {
    // Never deleted: the stage keeps the raw pointer, so the client has to live as long as the
    // engine may call it.
    static AuthClient* client = [] {
        auto* made = new AuthClient(ServiceEndpoint::Default(), Profile::PathOf("guest-credential"));
        Engine::Instance().AddStage(Engine::Stage::Events, [made] { made->Service(); });
        return made;
    }();
    return *client;
}

const ServiceEndpoint& AuthClient::endpoint() const {
    return m_pConnection->endpoint();
}

// Answers are delivered before the renewal check, so a sign-in or renewal that completes in this
// call is already counted by it.
void AuthClient::Service() {
    m_pConnection->Service();
    RenewIfDue();
}

int64_t AuthClient::NowMillis() const {
    return wallClock ? wallClock()
                     : std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
}

void AuthClient::RenewIfDue() {
    // m_bRenewing allows one renewal or repeated sign-in at a time; without it each call of
    // Service would send another while the first is unanswered.
    if (!signedIn() || m_bRenewing || m_strSessionToken.empty()) {
        return;
    }
    const int64_t now = NowMillis();
    // With a token that expires at 10,000,000 ms, renewal is due from 6,400,000. If the host is
    // busy at that moment, the next try waits until 6,460,000.
    if (now < m_nSessionExpiresAt - kRenewBeforeMillis || now < m_nNextRenewalMillis) {
        return;
    }
    // Signing this connection in again with the live token answers a fresh one.
    m_bRenewing = true;
    sv::Envelope request;
    request.mutable_authenticate()->set_session_token(m_strSessionToken);
    request.mutable_authenticate()->set_user_id(m_strAccountId);
    m_pConnection->Request(
        std::move(request), [this, account = m_strAccountId, now](const sv::Response& response) {
            // Cleared before the account is compared, so that an answer for a former account does
            // not block the renewals of the present one.
            m_bRenewing = false;
            if (m_strAccountId != account) {
                return;  // signed out or in as another account meanwhile
            }
            // An OK answer for a different account is not accepted as a renewal; it falls through
            // to the branches for a refusal.
            if (response.return_code() == sv::OK && response.has_account() &&
                response.account().account_id() == account) {
                // Kept to see whether the new token lasts longer. If both expire at 10,000,000,
                // the renewal hour has already begun, and without the later try set below the next
                // call of Service would ask again at once.
                const int64_t before = m_nSessionExpiresAt;
                m_strSessionToken = response.account().session_token();
                m_nSessionExpiresAt = response.account().session_expires_at_millis();
                if (m_nSessionExpiresAt <= before) {
                    // The session is at its end: the next try is when this token runs out.
                    m_nNextRenewalMillis = m_nSessionExpiresAt;
                }
                Log::Info("Auth: the session of " + account + " was renewed");
                return;
            }
            if (Passing(response.return_code())) {
                // The minute counts from when the renewal was asked for, not from its answer.
                m_nNextRenewalMillis = now + kRenewRetryMillis;
                Log::Warning("Auth: the session could not be renewed now: " + response.debug_message());
                return;
            }
            if (m_bByGuestCredential && (response.return_code() == sv::AUTHENTICATION_TICKET_EXPIRED ||
                                         response.return_code() == sv::INVALID_AUTHENTICATION)) {
                // m_bRenewing is already false here; SignInAgain sets it again for its own
                // request.
                SignInAgain(response);
                return;
            }
            // A games-service account: only the game's next sign-in gives a session now.
            m_nNextRenewalMillis = std::numeric_limits<int64_t>::max();
            Log::Warning("Auth: the session of " + account + " could not be renewed " + Refusal(response));
        });
}

// Replaces a refused session while the account id stays set, so signedIn() remains true during the
// wait. The result reaches the fields and the log; no task reports it.
void AuthClient::SignInAgain(const sv::Response& refusal) {
    const std::string account = m_strAccountId;
    const auto credential = AtomicFile::Read(m_strCredentialFile);
    if (!credential) {
        // The largest value makes RenewIfDue return early until a later Accept sets the time back
        // to 0.
        m_nNextRenewalMillis = std::numeric_limits<int64_t>::max();
        Log::Warning("Auth: the session of " + account + " ended " + Refusal(refusal) +
                     "; no guest credential in " + m_strCredentialFile.string() +
                     ", so the game must sign in again");
        return;
    }
    Log::Info("Auth: the session of " + account + " ended " + Refusal(refusal) +
              "; signing in again with the guest credential");
    m_bRenewing = true;
    sv::Envelope request;
    request.mutable_sign_in_guest()->set_refresh_credential(*credential);
    m_pConnection->Request(std::move(request), [this, account](const sv::Response& response) {
        m_bRenewing = false;
        if (m_strAccountId != account) {
            return;  // signed out or in as another account meanwhile
        }
        // The credential must lead back to the same account; otherwise the player's account would
        // change without the game having asked.
        if (response.return_code() == sv::OK && response.has_account() &&
            response.account().account_id() == account) {
            Accept(response, true);
            Log::Info("Auth: signed in again as " + account + " with a new session");
            return;
        }
        if (Passing(response.return_code())) {
            // The renewal that comes due again is refused again, and this is tried once more.
            m_nNextRenewalMillis = NowMillis() + kRenewRetryMillis;
            Log::Warning("Auth: " + account + " could not sign in again now: " + response.debug_message());
            return;
        }
        m_nNextRenewalMillis = std::numeric_limits<int64_t>::max();
        Log::Warning("Auth: " + account + " could not sign in again " + Refusal(response) +
                     "; the game must sign in again");
    });
}

Task<AuthResult> AuthClient::SignInAnonymously() {
    TaskSource<AuthResult> source;
    sv::Envelope request;
    const auto stored = AtomicFile::Read(m_strCredentialFile);
    request.mutable_sign_in_guest()->set_refresh_credential(stored ? *stored : std::string());
    // Tells SignIn whether a stored credential was sent, since only then may a refusal be answered
    // by starting a new guest.
    SignIn(std::move(request), source, stored.has_value());
    return source.GetTask();
}

Task<AuthResult> AuthClient::SignInWithGamesToken(const std::string& idToken) {
    TaskSource<AuthResult> source;
    sv::Envelope request;
    request.mutable_sign_in_games()->set_id_token(idToken);
    SignIn(std::move(request), source, false);
    return source.GetTask();
}

Task<AuthResult> AuthClient::LinkWithGamesToken(const std::string& idToken) {
    TaskSource<AuthResult> source;
    if (!signedIn()) {
        AuthResult result;
        result.error = "linking needs a signed-in account";
        // The task is completed before it is returned, with the default status Failed and code 0,
        // and nothing is sent.
        source.SetResult(result);
        return source.GetTask();
    }
    sv::Envelope request;
    request.mutable_link_games()->set_id_token(idToken);
    // The answer is handled like that of a sign-in, so on success the account fields are taken
    // from it anew.
    SignIn(std::move(request), source, false);
    return source.GetTask();
}

void AuthClient::SignIn(sv::Envelope request, TaskSource<AuthResult> source, bool storedGuest) {
    // Noted now because the callback can run after this call's request is gone.
    const bool guest = request.has_sign_in_guest();
    m_pConnection->Request(request, [this, source, storedGuest, guest](const sv::Response& response) {
        if (storedGuest && response.return_code() == sv::INVALID_AUTHENTICATION) {
            // The host no longer knows this guest (its data was reset): begin a new one.
            Log::Warning(
                "Auth: the services host does not know the stored guest credential; signing in as a new "
                "guest");
            // With an error code, a removal that fails does not throw out of the callback.
            std::error_code ec;
            std::filesystem::remove(m_strCredentialFile, ec);
            sv::Envelope fresh;
            fresh.mutable_sign_in_guest();
            // Passing false limits this to one retry: a second refusal goes to Accept and is
            // reported as a failure. The same source is handed on, so the caller's task completes
            // with the retry's result.
            SignIn(std::move(fresh), source, false);
            return;
        }
        source.SetResult(Accept(response, guest));
    });
}

AuthResult AuthClient::Accept(const sv::Response& response, bool byGuestCredential) {
    if (response.return_code() != sv::OK || !response.has_account()) {
        return Failure(response);
    }
    const sv::Account& account = response.account();
    // Stored before any field changes, so a credential that cannot be written leaves the former
    // account and session as they were. An answer without a credential leaves the file alone.
    if (!account.refresh_credential().empty() && !StoreCredential(account.refresh_credential())) {
        AuthResult result;
        result.error = "the guest credential cannot be kept in " + m_strCredentialFile.string();
        return result;
    }
    m_strAccountId = account.account_id();
    m_strDisplayName = account.display_name();
    m_bGuest = account.is_guest();
    m_bByGuestCredential = byGuestCredential;
    m_strSessionToken = account.session_token();
    m_nSessionExpiresAt = account.session_expires_at_millis();
    // Lifts a retry delay or a full stop left behind by an earlier session.
    m_nNextRenewalMillis = 0;
    AuthResult result;
    result.status = AuthResult::Status::Succeeded;
    result.accountId = m_strAccountId;
    result.displayName = m_strDisplayName;
    result.isGuest = m_bGuest;
    return result;
}

bool AuthClient::StoreCredential(const std::string& credential) {
    // Written owner-only from the first byte: the file is the guest's whole account.
    std::string error;
    if (!AtomicFile::Write(m_strCredentialFile, credential, &error)) {
        Log::Error("Auth: " + error);
        return false;
    }
    return true;
}

// Takes effect locally at once, without waiting for the host. The credential file stays, so a
// later guest sign-in can use it, and a renewal answer still on its way finds another account id
// and is dropped.
void AuthClient::SignOut() {
    if (signedIn()) {
        sv::Envelope request;
        request.mutable_sign_out();
        m_pConnection->Request(std::move(request), nullptr);
    }
    m_strAccountId.clear();
    m_strDisplayName.clear();
    m_strSessionToken.clear();
    m_nSessionExpiresAt = 0;
    m_bGuest = false;
    m_bByGuestCredential = false;
}

Task<bool> AuthClient::UpdateDisplayName(const std::string& displayName) {
    TaskSource<bool> source;
    if (!signedIn()) {
        source.SetResult(false);
        return source.GetTask();
    }
    sv::Envelope request;
    request.mutable_set_display_name()->set_display_name(displayName);
    // The name is captured by value because the caller's string may be gone when the answer
    // arrives; the local name changes only after the host's OK.
    m_pConnection->Request(std::move(request), [this, source, displayName](const sv::Response& response) {
        const bool ok = response.return_code() == sv::OK;
        if (ok) {
            m_strDisplayName = displayName;
        } else {
            Log::Warning("Auth: the display name was not changed (" + std::to_string(response.return_code()) +
                         "): " + response.debug_message());
        }
        source.SetResult(ok);
    });
    return source.GetTask();
}
