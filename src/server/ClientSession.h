#pragma once

#include <cstdint>
#include <string>

// What the host knows of one connection: where it comes from and the account it signed in as.
struct ClientSession {
    uint64_t id = 0;
    std::string address;
    std::string accountId;  // empty until a sign-in succeeds on this connection

    bool signedIn() const { return !accountId.empty(); }
    std::string Name() const { return "connection " + std::to_string(id) + " (" + address + ")"; }
};
