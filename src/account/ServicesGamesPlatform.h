#pragma once

#include "account/GamesPlatform.h"

// The games service of this machine (GamesService on the services host).
class ServicesGamesPlatform : public GamesPlatform {
public:
    Task<bool> Authenticate() override;
    bool IsAuthenticated() const override;
    std::string GetIdToken() override;
    void SignOut() override;
};
