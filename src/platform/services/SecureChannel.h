#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The sealing of one connection to the services host, the same on both ends. Both ends bring a key
// pair made for this connection; each direction's key hashes crypto_kx between the client's pair and
// the host's long-term pair (whose public half the client pins) with crypto_kx between the client's
// pair and the host's pair of the connection. Only the pinned key's holder can make the keys, and a
// replayed hello meets a new host pair, so no key ever seals for two connections. Each direction has
// its own key and counter, so a packet cannot be replayed, reordered into the other direction or
// carried to another connection.
class SecureChannel {
public:
    static constexpr size_t kKeySize = 32;
    // The most one packet carries, sealed, either way.
    static constexpr size_t kPacketBytes = 64 * 1024;
    using PublicKey = std::array<uint8_t, kKeySize>;

    struct KeyPair {
        PublicKey publicKey{};
        std::array<uint8_t, kKeySize> secretKey{};
        static KeyPair Generate();
    };

    // The first byte of every packet.
    enum class PacketKind : uint8_t { Hello = 1, Refusal = 2, Sealed = 3, HostHello = 4 };

    enum class OpenError { None, NotSealed, Truncated, Replayed, Forged };

    // None when a public key of the other side is unusable.
    static std::optional<SecureChannel> ForClient(const KeyPair& client, const PublicKey& hostLongTerm,
                                                  const PublicKey& hostOfConnection);
    static std::optional<SecureChannel> ForHost(const KeyPair& hostLongTerm, const KeyPair& hostOfConnection,
                                                const PublicKey& client);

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

    // The counters of the last packet sealed and of the last one opened.
    uint64_t sendCounter() const { return m_sendCounter; }
    uint64_t receivedCounter() const { return m_receivedCounter; }

    // Lower-case hex of a key, and back (none unless exactly 64 hex digits).
    static std::string ToHex(const PublicKey& key);
    static std::optional<PublicKey> FromHex(std::string_view hex);

private:
    SecureChannel() = default;
    // Checks and opens the packet into `out` (which may be the ciphertext itself); the plaintext's
    // size, or none.
    std::optional<size_t> OpenTo(const uint8_t* data, size_t size, uint8_t* out, OpenError* error);
    // crypto_kx_client_session_keys or crypto_kx_server_session_keys: the side this end takes.
    using Exchange = int (*)(unsigned char* receive, unsigned char* send, const unsigned char* ownPublic,
                             const unsigned char* ownSecret, const unsigned char* otherPublic);
    // Both exchanges; each direction's key hashes their keys of that direction and becomes the XChaCha
    // subkey of its nonces.
    static std::optional<SecureChannel> Agree(Exchange exchange, const KeyPair& longTermOwn,
                                              const PublicKey& longTermOther, const KeyPair& connectionOwn,
                                              const PublicKey& connectionOther);

    // XChaCha subkeys, the same for every packet of a direction.
    std::array<uint8_t, kKeySize> m_receiveKey{};
    std::array<uint8_t, kKeySize> m_sendKey{};
    uint64_t m_sendCounter = 0;
    uint64_t m_receivedCounter = 0;
};
