#pragma once

#include "account/CloudAuth.h"

// The game's sign-in: AuthClient on the services host; reachable when the host tells its time.
class ServicesCloudAuth : public CloudAuth {
public:
    Task<bool> IsReachable() override;
    Task<AuthResult> SignInAnonymously() override;
    Task<AuthResult> SignInWithGoogle(const std::string& strIdToken) override;
    Task<AuthResult> LinkWithGoogle(const std::string& strIdToken) override;
    void SignOut() override;
};
