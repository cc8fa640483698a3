#include "server/transport/HostKey.h"

#include <sodium.h>

#include "server/KeyFile.h"

std::optional<SecureChannel::KeyPair> HostKey::LoadOrCreate(const std::filesystem::path& dataDir,
                                                            std::string* error) {
    // The file is the secret key in hex; the public key follows from it.
    auto secret = KeyFile::ReadOrMake(
        dataDir / "host.key", [] { return SecureChannel::KeyPair::Generate().secretKey; }, error);
    if (!secret) {
        return std::nullopt;
    }
    SecureChannel::KeyPair keys;
    keys.secretKey = *secret;
    crypto_scalarmult_base(keys.publicKey.data(), keys.secretKey.data());
    return keys;
}
