/*
 * Forwards the game's cloud sign-in to AuthClient and answers reachability with the time sync of
 * DocumentClient; no state is kept here.
 */
#include "account/ServicesCloudAuth.h"

#include "platform/services/DocumentClient.h"

Task<bool> ServicesCloudAuth::IsReachable() {
    // The answer also sets the game's clock.
    return DocumentClient::Instance().SyncTime();
}

Task<AuthResult> ServicesCloudAuth::SignInAnonymously() {
    return AuthClient::Instance().SignInAnonymously();
}

// UITitle passes a token only after WaitIdToken has seen a non-empty one.
Task<AuthResult> ServicesCloudAuth::SignInWithGoogle(const std::string& strIdToken) {
    return AuthClient::Instance().SignInWithGamesToken(strIdToken);
}

Task<AuthResult> ServicesCloudAuth::LinkWithGoogle(const std::string& strIdToken) {
    return AuthClient::Instance().LinkWithGamesToken(strIdToken);
}

void ServicesCloudAuth::SignOut() {
    AuthClient::Instance().SignOut();
}
