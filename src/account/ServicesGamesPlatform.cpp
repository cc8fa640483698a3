/*
 * Passes each GamesPlatform call on to the GamesService singleton and keeps no state, so every
 * instance sees the same player and token.
 */
#include "account/ServicesGamesPlatform.h"

#include "platform/services/GamesService.h"

Task<bool> ServicesGamesPlatform::Authenticate() {
    return GamesService::Instance().Authenticate();
}

bool ServicesGamesPlatform::IsAuthenticated() const {
    return GamesService::Instance().IsAuthenticated();
}

std::string ServicesGamesPlatform::GetIdToken() {
    return GamesService::Instance().GetIdToken();
}

void ServicesGamesPlatform::SignOut() {
    GamesService::Instance().SignOut();
}
