#include "platform/services/SecureChannel.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace {

constexpr size_t kHeaderSize = 1 + sizeof(uint64_t);

void EnsureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        throw std::runtime_error("libsodium cannot start");
    }
}

void PutCounter(uint64_t counter, uint8_t* out) {
    for (size_t i = 0; i < sizeof(counter); ++i) {
        out[i] = static_cast<uint8_t>(counter >> (8 * i));
    }
}

uint64_t GetCounter(const uint8_t* in) {
    uint64_t counter = 0;
    for (size_t i = 0; i < sizeof(counter); ++i) {
        counter |= static_cast<uint64_t>(in[i]) << (8 * i);
    }
    return counter;
}

std::array<uint8_t, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> NonceOf(uint64_t counter) {
    std::array<uint8_t, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> nonce{};
    PutCounter(counter, nonce.data());
    return nonce;
}

}  // namespace

static_assert(SecureChannel::kKeySize == crypto_kx_PUBLICKEYBYTES);
static_assert(SecureChannel::kKeySize == crypto_kx_SECRETKEYBYTES);
static_assert(SecureChannel::kKeySize == crypto_kx_SESSIONKEYBYTES);
static_assert(SecureChannel::kKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

SecureChannel::KeyPair SecureChannel::KeyPair::Generate() {
    EnsureSodium();
    KeyPair pair;
    crypto_kx_keypair(pair.publicKey.data(), pair.secretKey.data());
    return pair;
}

std::optional<SecureChannel> SecureChannel::ForClient(const KeyPair& client, const PublicKey& host) {
    EnsureSodium();
    SecureChannel channel;
    if (crypto_kx_client_session_keys(channel.m_receiveKey.data(), channel.m_sendKey.data(),
                                      client.publicKey.data(), client.secretKey.data(), host.data()) != 0) {
        return std::nullopt;
    }
    return channel;
}

std::optional<SecureChannel> SecureChannel::ForHost(const KeyPair& host, const PublicKey& client) {
    EnsureSodium();
    SecureChannel channel;
    if (crypto_kx_server_session_keys(channel.m_receiveKey.data(), channel.m_sendKey.data(),
                                      host.publicKey.data(), host.secretKey.data(), client.data()) != 0) {
        return std::nullopt;
    }
    return channel;
}

std::vector<uint8_t> SecureChannel::Seal(std::string_view plaintext) {
    const uint64_t counter = ++m_sendCounter;
    std::vector<uint8_t> packet(kHeaderSize + plaintext.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    packet[0] = static_cast<uint8_t>(PacketKind::Sealed);
    PutCounter(counter, packet.data() + 1);
    const auto nonce = NonceOf(counter);
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        packet.data() + kHeaderSize, &sealedSize, reinterpret_cast<const uint8_t*>(plaintext.data()),
        plaintext.size(), packet.data(), kHeaderSize, nullptr, nonce.data(), m_sendKey.data());
    packet.resize(kHeaderSize + sealedSize);
    return packet;
}

std::optional<std::string> SecureChannel::Open(const uint8_t* data, size_t size, OpenError* error) {
    auto fail = [error](OpenError why) -> std::optional<std::string> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    if (size < 1 || data[0] != static_cast<uint8_t>(PacketKind::Sealed)) {
        return fail(OpenError::NotSealed);
    }
    if (size < kHeaderSize + crypto_aead_xchacha20poly1305_ietf_ABYTES) {
        return fail(OpenError::Truncated);
    }
    const uint64_t counter = GetCounter(data + 1);
    if (counter <= m_receivedCounter) {
        return fail(OpenError::Replayed);
    }
    const auto nonce = NonceOf(counter);
    std::string plaintext(size - kHeaderSize - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long openedSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<uint8_t*>(plaintext.data()), &openedSize,
                                                   nullptr, data + kHeaderSize, size - kHeaderSize, data,
                                                   kHeaderSize, nonce.data(), m_receiveKey.data()) != 0) {
        return fail(OpenError::Forged);
    }
    m_receivedCounter = counter;
    plaintext.resize(openedSize);
    if (error) {
        *error = OpenError::None;
    }
    return plaintext;
}

const char* SecureChannel::OpenErrorText(OpenError error) {
    switch (error) {
        case OpenError::None:
            return "opened";
        case OpenError::NotSealed:
            return "not a sealed packet";
        case OpenError::Truncated:
            return "too short to be sealed";
        case OpenError::Replayed:
            return "an old counter (replayed)";
        case OpenError::Forged:
            return "does not open under the session key (altered or foreign)";
    }
    return "unknown";
}

std::string SecureChannel::ToHex(const PublicKey& key) {
    std::string hex(key.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
    hex.pop_back();
    return hex;
}

std::optional<SecureChannel::PublicKey> SecureChannel::FromHex(std::string_view hex) {
    PublicKey key{};
    size_t length = 0;
    const char* end = nullptr;
    if (hex.size() != key.size() * 2 ||
        sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, &end) != 0 ||
        length != key.size() || end != hex.data() + hex.size()) {
        return std::nullopt;
    }
    return key;
}
