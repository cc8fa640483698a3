#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The sealing of one connection to the services host, the same on both ends. The keys come from
// crypto_kx between the client's key pair of this connection and the host's long-term pair, whose
// public half the client pins; each direction has its own key and its own counter, so a packet
// cannot be replayed, reordered into the other direction or carried to another connection.
class SecureChannel {
public:
    static constexpr size_t kKeySize = 32;
    using PublicKey = std::array<uint8_t, kKeySize>;

    struct KeyPair {
        PublicKey publicKey{};
        std::array<uint8_t, kKeySize> secretKey{};
        static KeyPair Generate();
    };

    // The first byte of every packet.
    enum class PacketKind : uint8_t { Hello = 1, Refusal = 2, Sealed = 3 };

    enum class OpenError { None, NotSealed, Truncated, Replayed, Forged };

    // None when the other side's public key is unusable.
    static std::optional<SecureChannel> ForClient(const KeyPair& client, const PublicKey& host);
    static std::optional<SecureChannel> ForHost(const KeyPair& host, const PublicKey& client);

    std::vector<uint8_t> Seal(std::string_view plaintext);
    // The size of the sealed packet of `plaintextSize` bytes; SealInto writes that many to `out`, so
    // a packet can be sealed where it is sent from.
    static size_t SealedSize(size_t plaintextSize);
    void SealInto(std::string_view plaintext, uint8_t* out);
    // The plaintext of a sealed packet that opens under the receiving key with a counter above every
    // one opened before; none otherwise, with the reason in `error`.
    std::optional<std::string> Open(const uint8_t* data, size_t size, OpenError* error);
    // The same, opened where it lies: the plaintext overwrites the ciphertext in `data`, and the
    // view points into it.
    std::optional<std::string_view> OpenInPlace(uint8_t* data, size_t size, OpenError* error);

    static const char* OpenErrorText(OpenError error);

    // Lower-case hex of a key, and back (none unless exactly 64 hex digits).
    static std::string ToHex(const PublicKey& key);
    static std::optional<PublicKey> FromHex(std::string_view hex);

private:
    SecureChannel() = default;
    // Checks and opens the packet into `out` (which may be the ciphertext itself); the plaintext's
    // size, or none.
    std::optional<size_t> OpenTo(const uint8_t* data, size_t size, uint8_t* out, OpenError* error);
    // Turns the session keys into the XChaCha subkeys of their directions' nonces.
    void MakeSubkeys();

    // XChaCha subkeys, the same for every packet of a direction.
    std::array<uint8_t, kKeySize> m_receiveKey{};
    std::array<uint8_t, kKeySize> m_sendKey{};
    uint64_t m_sendCounter = 0;
    uint64_t m_receivedCounter = 0;
};
