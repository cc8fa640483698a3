/*
 * Loads the host's key pair from a hex file, or generates a pair and stores its secret half when
 * the read yields nothing.
 */
#include "server/transport/HostKey.h"

#include <sodium.h>

#include <string_view>

#include "platform/engine/AtomicFile.h"

std::optional<SecureChannel::KeyPair> HostKey::LoadOrCreate(const std::filesystem::path& dataDir,
                                                            std::string* error) {
    const std::filesystem::path path = dataDir / "host.key";
    auto fail = [&](const std::string& what) -> std::optional<SecureChannel::KeyPair> {
        if (error) {
            *error = what + " " + path.string();
        }
        return std::nullopt;
    };
    SecureChannel::KeyPair keys;
    if (auto text = AtomicFile::Read(path)) {
        // The file is the secret key in hex; the public key follows from it.
        std::string_view hex(*text);
        // The file is written with a newline after the hex, so trailing line ends go before
        // parsing; other whitespace stays.
        while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) {
            hex.remove_suffix(1);
        }
        auto secret = SecureChannel::FromHex(hex);
        if (!secret) {
            // Text that does not parse ends the load and leaves the file as it is; a new pair
            // would change the public key clients pin.
            return fail("not a host key:");
        }
        keys.secretKey = *secret;
        crypto_scalarmult_base(keys.publicKey.data(), keys.secretKey.data());
        return keys;
    }
    keys = SecureChannel::KeyPair::Generate();
    std::string writeError;
    // The new pair is returned only once its secret is stored, or the next start would come up
    // with another key.
    if (!AtomicFile::Write(path, SecureChannel::ToHex(keys.secretKey) + "\n", &writeError)) {
        if (error) {
            *error = writeError;
        }
        return std::nullopt;
    }
    return keys;
}
