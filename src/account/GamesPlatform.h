#pragma once

#include <string>

#include "platform/engine/Task.h"

// The platform games service ("Google" on this platform): the local player, its id token, sign-out.
class GamesPlatform {
public:
    virtual ~GamesPlatform() = default;
    // True when the service accepted the local player.
    virtual Task<bool> Authenticate() = 0;
    virtual bool IsAuthenticated() const = 0;
    // Empty while no token is at hand yet; asked again each frame.
    virtual std::string GetIdToken() = 0;
    virtual void SignOut() = 0;
};
