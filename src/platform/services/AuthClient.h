#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Task.h"
#include "platform/services/ServiceEndpoint.h"

class ServiceConnection;
namespace sparkduel::services {
class Envelope;
class Response;
}  // namespace sparkduel::services

// The outcome of a sign-in or a link.
struct AuthResult {
    enum class Status { Succeeded, Failed, Cancelled };
    Status status = Status::Failed;
    std::string accountId;
    std::string displayName;
    bool isGuest = false;
    int32_t code = 0;   // the host's return code of a failure
    std::string error;  // what went wrong, for the log

    bool succeeded() const { return status == Status::Succeeded; }
};

// The sign-in service: anonymous guests, players of the games service and linking them, sign-out.
// A guest's credential is kept in the profile, readable only by its owner, so signing in as a guest
// again returns the same account until the file is removed. A live session renews its token an hour
// before it expires, without signing in again; when the host refuses the renewal (the session
// reached its lifetime, or was signed out or revoked), a guest signed in with its kept credential
// signs in again by itself, to the same account. Results are delivered on the main thread.
class AuthClient {
public:
    AuthClient(ServiceEndpoint endpoint, std::filesystem::path credentialFile);
    ~AuthClient();
    AuthClient(const AuthClient&) = delete;
    AuthClient& operator=(const AuthClient&) = delete;

    // The game's client: the default endpoint and "guest-credential" in the profile, serviced
    // every frame.
    static AuthClient& Instance();

    Task<AuthResult> SignInAnonymously();
    Task<AuthResult> SignInWithGamesToken(const std::string& idToken);
    // Links the games player of the token to the account signed in now.
    Task<AuthResult> LinkWithGamesToken(const std::string& idToken);
    void SignOut();
    // Renames the signed-in account; true once the host has it.
    Task<bool> UpdateDisplayName(const std::string& displayName);

    bool signedIn() const { return !m_strAccountId.empty(); }
    const std::string& accountId() const { return m_strAccountId; }
    const std::string& displayName() const { return m_strDisplayName; }
    bool isGuest() const { return m_bGuest; }
    // Signs further connections of this client in as the same account; never logged.
    const std::string& sessionToken() const { return m_strSessionToken; }
    // When the session token runs out, in the host's Unix milliseconds.
    int64_t sessionExpiresAtMillis() const { return m_nSessionExpiresAt; }
    const ServiceEndpoint& endpoint() const;

    // Sends what is queued, delivers answers, and renews the session when it is due.
    void Service();

    // The clock the session's expiry is read against, in Unix milliseconds; empty: this machine's.
    std::function<int64_t()> wallClock;

private:
    int64_t NowMillis() const;
    void RenewIfDue();
    // After the host refused to renew the session: a new one with the kept guest credential.
    void SignInAgain(const sparkduel::services::Response& refusal);
    void SignIn(sparkduel::services::Envelope request, TaskSource<AuthResult> source, bool storedGuest);
    // `byGuestCredential`: the sign-in was a guest's, whose credential the profile keeps.
    AuthResult Accept(const sparkduel::services::Response& response, bool byGuestCredential);
    bool StoreCredential(const std::string& credential);

    std::unique_ptr<ServiceConnection> m_pConnection;
    std::filesystem::path m_strCredentialFile;
    std::string m_strAccountId;
    std::string m_strDisplayName;
    bool m_bGuest = false;
    // The session began with the kept guest credential, so this client can begin another itself.
    bool m_bByGuestCredential = false;
    std::string m_strSessionToken;
    int64_t m_nSessionExpiresAt = 0;
    bool m_bRenewing = false;
    // After a renewal that could not reach the host, or one that gave no more time.
    int64_t m_nNextRenewalMillis = 0;
};
