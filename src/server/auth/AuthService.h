#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/ClientSession.h"
#include "server/auth/AccountStore.h"
#include "server/auth/TokenIssuer.h"
#include "services.pb.h"

// Sign-in on the host: guests with their refresh credential, players of the games service with the
// id tokens it issues, linking a games player to the signed-in account, sign-out, display names,
// and sessions. Every sign-in but `Authenticate` starts a session, kept in the account store; its
// tokens sign in a further connection of the same client and renew it, up to the session's end.
// Signing out revokes the session. Every answer is logged with the account it concerns;
// credentials and tokens never are.
class AuthService {
public:
    // One session token's life; a renewal gives another, never past the session's end.
    static constexpr int64_t kTokenLifetimeMillis = 24LL * 3600 * 1000;
    static constexpr int64_t kGamesTokenLifetimeMillis = 10LL * 60 * 1000;

    struct Settings {
        // How long a session lasts from its sign-in, however often its token is renewed.
        int64_t sessionLifetimeMillis = 30LL * 24 * 3600 * 1000;
    };

    AuthService(AccountStore& store, const TokenIssuer& tokens, Settings settings);

    // True when the envelope's body is one of the operations served here.
    static bool Serves(const sparkduel::services::Envelope& envelope);
    // True for the operations that sign a connection in, which the host bounds per address.
    static bool SignsIn(const sparkduel::services::Envelope& envelope);
    sparkduel::services::Response Handle(ClientSession& session,
                                         const sparkduel::services::Envelope& envelope, int64_t nowMillis);

private:
    using Response = sparkduel::services::Response;
    Response GamesAuthenticate(ClientSession& session, const sparkduel::services::GamesAuthenticate& request,
                               int64_t now);
    Response SignInGuest(ClientSession& session, const sparkduel::services::SignInGuest& request,
                         int64_t now);
    Response SignInGames(ClientSession& session, const std::string& idToken, int64_t now);
    Response LinkGames(ClientSession& session, const std::string& idToken, int64_t now);
    Response SignOut(ClientSession& session);
    Response SetDisplayName(ClientSession& session, const std::string& displayName);
    Response Authenticate(ClientSession& session, const sparkduel::services::Authenticate& request,
                          int64_t now);

    // Starts a session of the account on the connection, in place of the one it had, and answers it.
    Response StartSession(ClientSession& session, const AccountStore::Account& account, int64_t now,
                          const std::string& how);
    // Marks the connection signed in to the stored session and fills the answer with the account
    // and a token of that session; `how` goes into the log line.
    Response SignedIn(ClientSession& session, const AccountStore::Account& account,
                      const AccountStore::Session& stored, int64_t now, const std::string& how);
    // The games player named by a valid id token; a refusal in `refusal` otherwise.
    std::optional<AccountStore::GamesPlayer> PlayerOfToken(const std::string& idToken, int64_t now,
                                                           Response* refusal);

    AccountStore& m_cStore;
    const TokenIssuer& m_cTokens;
    Settings m_cSettings;
};
