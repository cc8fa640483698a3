/*
 * Makes and checks signed tokens without storing them. Issue writes kind, expiry and subject as
 * text and adds a MAC under the host's key; Check verifies the MAC before it reads any of those
 * fields. The one key serves both kinds, so the kind inside the payload is what keeps them apart.
 */
#include "server/auth/TokenIssuer.h"

#include <sodium.h>

#include <charconv>

#include "server/KeyFile.h"

namespace {

constexpr int kBase64 = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

std::string ToBase64(const uint8_t* data, size_t size) {
    // The encoded length includes the terminating NUL, which the resize below drops: a MAC of 32
    // bytes takes a buffer of 44 and yields 43 characters.
    std::string text(sodium_base64_ENCODED_LEN(size, kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), data, size, kBase64);
    text.resize(text.size() - 1);
    return text;
}

std::optional<std::string> FromBase64(std::string_view text) {
    std::string bytes(text.size(), '\0');
    size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at the first foreign character and still reports
    // success. Comparing `end` with the end of the text is what refuses trailing characters.
    if (sodium_base642bin(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), text.data(), text.size(),
                          nullptr, &length, &end, kBase64) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

// The header writes the key's size as a plain 32 so that it need not include sodium.h; this keeps
// the two equal.
static_assert(crypto_auth_KEYBYTES == 32);

std::optional<TokenIssuer> TokenIssuer::LoadOrCreate(const std::filesystem::path& dataDir,
                                                     std::string* error) {
    // sodium_init returns 1 when the library is already running, so only a negative value is a
    // failure. It has to run before the random key is made.
    if (sodium_init() < 0) {
        if (error) {
            *error = "libsodium cannot start";
        }
        return std::nullopt;
    }
    auto key = KeyFile::ReadOrMake(dataDir / "token.key", &KeyFile::Random, error);
    if (!key) {
        return std::nullopt;
    }
    TokenIssuer issuer;
    issuer.m_key = *key;
    return issuer;
}

// A session "ab12" ending at 1700000000000 gives the payload "s.1700000000000.ab12". It is
// encoded, not encrypted: whoever holds the token can read it. The subject comes last because a
// player id may itself contain dots.
std::string TokenIssuer::Issue(Kind kind, std::string_view subject, int64_t expiresAtMillis) const {
    std::string payload;
    payload += static_cast<char>(kind);
    payload += '.';
    payload += std::to_string(expiresAtMillis);
    payload += '.';
    payload += subject;
    std::array<uint8_t, crypto_auth_BYTES> mac{};
    crypto_auth(mac.data(), reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), m_key.data());
    return ToBase64(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()) + "." +
           ToBase64(mac.data(), mac.size());
}

TokenIssuer::Checked TokenIssuer::Check(std::string_view token, Kind kind, int64_t nowMillis) const {
    Checked checked;
    // The URL-safe Base64 alphabet has no dot, so the first one must be the separator between
    // payload and MAC.
    const size_t dot = token.find('.');
    if (dot == std::string_view::npos) {
        return checked;
    }
    auto payload = FromBase64(token.substr(0, dot));
    auto mac = FromBase64(token.substr(dot + 1));
    // The MAC's length is tested first because crypto_auth_verify reads crypto_auth_BYTES bytes,
    // however many were decoded.
    if (!payload || !mac || mac->size() != crypto_auth_BYTES ||
        crypto_auth_verify(reinterpret_cast<const uint8_t*>(mac->data()),
                           reinterpret_cast<const uint8_t*>(payload->data()), payload->size(),
                           m_key.data()) != 0) {
        return checked;
    }
    // kind '.' expiry '.' subject
    const size_t second = payload->find('.', 2);
    if (payload->size() < 4 || (*payload)[0] != static_cast<char>(kind) || (*payload)[1] != '.' ||
        second == std::string::npos) {
        return checked;
    }
    int64_t expiresAt = 0;
    auto [end, ec] = std::from_chars(payload->data() + 2, payload->data() + second, expiresAt);
    // The number must fill its whole field: "12x", an empty field and a value too large for 64
    // bits are all refused.
    if (ec != std::errc() || end != payload->data() + second) {
        return checked;
    }
    // The subject is filled in for an expired token too; Authenticate needs it to look up the
    // session. At the exact millisecond of its expiry a token is already expired.
    checked.subject = payload->substr(second + 1);
    checked.status = nowMillis < expiresAt ? Status::Valid : Status::Expired;
    return checked;
}
