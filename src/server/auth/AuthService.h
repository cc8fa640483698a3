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
// and session tokens that sign in a further connection of the same client. Every answer is logged
// with the account it concerns; credentials and tokens never are.
class AuthService {
public:
    static constexpr int64_t kSessionLifetimeMillis = 24LL * 3600 * 1000;
    static constexpr int64_t kGamesTokenLifetimeMillis = 10LL * 60 * 1000;

    AuthService(AccountStore& store, const TokenIssuer& tokens);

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

    // Marks the connection signed in and fills the answer with the account and a session token.
    Response SignedIn(ClientSession& session, const AccountStore::Account& account, int64_t now,
                      const std::string& how);
    // The games player named by a valid id token; a refusal in `refusal` otherwise.
    std::optional<AccountStore::GamesPlayer> PlayerOfToken(const std::string& idToken, int64_t now,
                                                           Response* refusal);

    AccountStore& m_cStore;
    const TokenIssuer& m_cTokens;
};
