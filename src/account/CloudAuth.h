#pragma once

#include <string>

#include "platform/engine/Task.h"
#include "platform/services/AuthClient.h"

// The cloud authentication service as the title screen signs in through it, and whether the
// services host that offers it answers at all (the device's network reachability).
class CloudAuth {
public:
    virtual ~CloudAuth() = default;
    virtual Task<bool> IsReachable() = 0;
    virtual Task<AuthResult> SignInAnonymously() = 0;
    // With the id token of the games service's player.
    virtual Task<AuthResult> SignInWithGoogle(const std::string& strIdToken) = 0;
    // Gives the account signed in now to the games service's player of the token.
    virtual Task<AuthResult> LinkWithGoogle(const std::string& strIdToken) = 0;
    virtual void SignOut() = 0;
};
