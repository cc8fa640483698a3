#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/services/SecureChannel.h"

// The host's long-term key pair, kept in its data folder readable only by its owner. Clients pin
// the public half; a host that loses the file gets a new key that no client trusts until told.
class HostKey {
public:
    // Reads "host.key" of `dataDir`, making it on first use; none (with `error` set) when the file
    // cannot be read, written, or does not hold a key pair.
    static std::optional<SecureChannel::KeyPair> LoadOrCreate(const std::filesystem::path& dataDir,
                                                              std::string* error);
};
