#pragma once

#include <cstdint>
#include <string>

// What the host knows of one connection: where it comes from, the account it signed in as and the
// session it signed in with.
struct ClientSession {
    uint64_t id = 0;
    std::string address;
    std::string accountId;  // empty until a sign-in succeeds on this connection
    // The session of the sign-in (a further connection of the same client shares it); revoking it
    // ends every token it gave.
    std::string sessionId;

    bool signedIn() const { return !accountId.empty(); }
    // Forgets the account and the session; the host's sign-out does this for every connection of
    // the ended session.
    void SignOut() {
        accountId.clear();
        sessionId.clear();
    }
    std::string Name() const { return "connection " + std::to_string(id) + " (" + address + ")"; }
};
