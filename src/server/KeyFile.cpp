/*
 * Reads a key stored as hex text, or makes, stores and returns a new one when AtomicFile::Read
 * gives nothing.
 */
#include "server/KeyFile.h"

#include <sodium.h>

#include <string_view>

#include "platform/engine/AtomicFile.h"
#include "platform/services/SecureChannel.h"

KeyFile::Key KeyFile::Random() {
    Key key{};
    randombytes_buf(key.data(), key.size());
    return key;
}

std::optional<KeyFile::Key> KeyFile::ReadOrMake(const std::filesystem::path& path,
                                                const std::function<Key()>& make, std::string* error) {
    if (auto text = AtomicFile::Read(path)) {
        std::string_view hex(*text);
        // The newline written after a new key below is not hex, so line ends are cut before
        // decoding.
        while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) {
            hex.remove_suffix(1);
        }
        auto key = SecureChannel::FromHex(hex);
        // Text that is no key is an error and stays in place; it is never replaced by a new key.
        if (!key) {
            if (error) {
                *error = "not a key: " + path.string();
            }
            return std::nullopt;
        }
        return *key;
    }
    const Key key = make();
    if (!AtomicFile::Write(path, SecureChannel::ToHex(key) + "\n", error)) {
        return std::nullopt;
    }
    return key;
}
