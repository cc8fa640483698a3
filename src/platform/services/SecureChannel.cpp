/*
 * Derives one key for each direction of a connection and seals and opens its packets with them.
 * ForClient and ForHost both lead to Agree, which runs the two key exchanges, hashes their results
 * together by direction and turns each hash into the subkey the packets use. A packet is one kind
 * byte, an eight-byte counter, the ciphertext and its tag. SealInto raises the send counter for
 * each packet, and OpenTo takes only counters above the last one it opened, so packets must be
 * opened in the order they were sealed.
 */
#include "platform/services/SecureChannel.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace {

// The kind byte and the eight counter bytes, 9 in all. They travel unencrypted but count towards
// the tag.
constexpr size_t kHeaderSize = 1 + sizeof(uint64_t);

// The static is set on the first call only, and C++ guards that against concurrent callers.
// sodium_init gives 1 when the library was already started, so anything from 0 up is success;
// after a failure every later call throws too.
void EnsureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        throw std::runtime_error("libsodium cannot start");
    }
}

// Lowest byte first, whatever the machine's own byte order: 258 becomes 2, 1 and six zeros. Both
// ends must agree on this, as the counter is in the header and in the nonce.
void PutCounter(uint64_t counter, uint8_t* out) {
    for (size_t i = 0; i < sizeof(counter); ++i) {
        out[i] = static_cast<uint8_t>(counter >> (8 * i));
    }
}

uint64_t GetCounter(const uint8_t* in) {
    uint64_t counter = 0;
    for (size_t i = 0; i < sizeof(counter); ++i) {
        // The cast comes before the shift: a uint8_t would be promoted to int, which cannot be
        // shifted by 32 bits or more.
        counter |= static_cast<uint64_t>(in[i]) << (8 * i);
    }
    return counter;
}

// The packet's XChaCha20-Poly1305 nonce is sixteen zero bytes and then the counter. XChaCha is
// ChaCha20-Poly1305 (IETF) under a subkey made from the key and the nonce's first sixteen bytes,
// with the last eight as nonce: here the subkey is the same for every packet of a direction, so it
// is made once, and each packet costs one ChaCha20-Poly1305 seal or open.
std::array<uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> NonceOf(uint64_t counter) {
    // Twelve bytes, of which the counter fills the last eight; the braces zero the four in front.
    std::array<uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> nonce{};
    PutCounter(counter, nonce.data() + nonce.size() - sizeof counter);
    return nonce;
}

using SessionKey = std::array<uint8_t, SecureChannel::kKeySize>;

// BLAKE2b of the two exchanges' keys of one direction: the long-term one first.
void DirectionKey(const uint8_t* longTerm, const uint8_t* ofConnection, SessionKey& out) {
    crypto_generichash_state state;
    // Unkeyed, with the output length as part of the hash. Both inputs have a fixed length, so no
    // separator is needed between them, but both ends must feed them in the same order.
    crypto_generichash_init(&state, nullptr, 0, out.size());
    crypto_generichash_update(&state, longTerm, SecureChannel::kKeySize);
    crypto_generichash_update(&state, ofConnection, SecureChannel::kKeySize);
    crypto_generichash_final(&state, out.data(), out.size());
}

// Replaces the key with its subkey in place. It must run exactly once on each key, at both ends,
// or the two sides no longer match.
void ToSubkey(SessionKey& key) {
    static constexpr uint8_t kZero[crypto_core_hchacha20_INPUTBYTES] = {};
    crypto_core_hchacha20(key.data(), kZero, key.data(), nullptr);
}

}  // namespace

// The one constant kKeySize stands for the sizes of several libsodium primitives; these checks
// stop the build if any of them differs.
static_assert(SecureChannel::kKeySize == crypto_kx_PUBLICKEYBYTES);
static_assert(SecureChannel::kKeySize == crypto_kx_SECRETKEYBYTES);
static_assert(SecureChannel::kKeySize == crypto_kx_SESSIONKEYBYTES);
static_assert(SecureChannel::kKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(SecureChannel::kKeySize == crypto_core_hchacha20_OUTPUTBYTES);
// SealedSize counts the tag with the XChaCha constant while the sealing call writes the ChaCha
// one, so the two must be equal.
static_assert(crypto_aead_xchacha20poly1305_ietf_ABYTES == crypto_aead_chacha20poly1305_ietf_ABYTES);
static_assert(SecureChannel::kKeySize >= crypto_generichash_BYTES_MIN &&
              SecureChannel::kKeySize <= crypto_generichash_BYTES_MAX);

SecureChannel::KeyPair SecureChannel::KeyPair::Generate() {
    EnsureSodium();
    KeyPair pair;
    crypto_kx_keypair(pair.publicKey.data(), pair.secretKey.data());
    return pair;
}

// The client brings the same pair to both exchanges; only the host's key differs between them.
std::optional<SecureChannel> SecureChannel::ForClient(const KeyPair& client, const PublicKey& hostLongTerm,
                                                      const PublicKey& hostOfConnection) {
    return Agree(&crypto_kx_client_session_keys, client, hostLongTerm, client, hostOfConnection);
}

// The server form of the exchange swaps the two directions, so what the client sends with is what
// the host receives with.
std::optional<SecureChannel> SecureChannel::ForHost(const KeyPair& hostLongTerm,
                                                    const KeyPair& hostOfConnection,
                                                    const PublicKey& client) {
    return Agree(&crypto_kx_server_session_keys, hostLongTerm, client, hostOfConnection, client);
}

std::optional<SecureChannel> SecureChannel::Agree(Exchange exchange, const KeyPair& longTermOwn,
                                                  const PublicKey& longTermOther,
                                                  const KeyPair& connectionOwn,
                                                  const PublicKey& connectionOther) {
    EnsureSodium();
    SessionKey receiveLongTerm{};
    SessionKey sendLongTerm{};
    SessionKey receiveOfConnection{};
    SessionKey sendOfConnection{};
    // An exchange returns nonzero when it cannot accept the other side's public key. One failure
    // is enough to end with no channel.
    const bool agreed =
        exchange(receiveLongTerm.data(), sendLongTerm.data(), longTermOwn.publicKey.data(),
                 longTermOwn.secretKey.data(), longTermOther.data()) == 0 &&
        exchange(receiveOfConnection.data(), sendOfConnection.data(), connectionOwn.publicKey.data(),
                 connectionOwn.secretKey.data(), connectionOther.data()) == 0;
    std::optional<SecureChannel> channel;
    if (agreed) {
        // The default constructor is private, so the channel is made here and moved in; the
        // optional could not construct it itself.
        channel.emplace(SecureChannel());
        DirectionKey(receiveLongTerm.data(), receiveOfConnection.data(), channel->m_receiveKey);
        DirectionKey(sendLongTerm.data(), sendOfConnection.data(), channel->m_sendKey);
        ToSubkey(channel->m_receiveKey);
        ToSubkey(channel->m_sendKey);
    }
    // The intermediate keys are wiped whether or not the exchanges succeeded. sodium_memzero is
    // used because a plain memset of dying locals may be optimised away.
    for (SessionKey* key : {&receiveLongTerm, &sendLongTerm, &receiveOfConnection, &sendOfConnection}) {
        sodium_memzero(key->data(), key->size());
    }
    return channel;
}

// 9 bytes of header and 16 of tag around the text: 100 bytes become 125, and an empty text still
// takes 25.
size_t SecureChannel::SealedSize(size_t plaintextSize) {
    return kHeaderSize + plaintextSize + crypto_aead_xchacha20poly1305_ietf_ABYTES;
}

std::vector<uint8_t> SecureChannel::Seal(std::string_view plaintext) {
    std::vector<uint8_t> packet(SealedSize(plaintext.size()));
    SealInto(plaintext, packet.data());
    return packet;
}

void SecureChannel::SealInto(std::string_view plaintext, uint8_t* out) {
    // Raised before use, so the first packet carries 1 and a received counter of 0 can mean that
    // nothing has been opened yet.
    const uint64_t counter = ++m_sendCounter;
    out[0] = static_cast<uint8_t>(PacketKind::Sealed);
    PutCounter(counter, out + 1);
    const auto nonce = NonceOf(counter);
    // The header is passed as associated data, so it must be complete before this call. A changed
    // kind byte or counter then makes the packet fail to open.
    crypto_aead_chacha20poly1305_ietf_encrypt(
        out + kHeaderSize, nullptr, reinterpret_cast<const uint8_t*>(plaintext.data()), plaintext.size(), out,
        kHeaderSize, nullptr, nonce.data(), m_sendKey.data());
}

std::optional<std::string> SecureChannel::Open(const uint8_t* data, size_t size, OpenError* error) {
    // A packet of 125 bytes gets room for 100. One too short to be sealed gets an empty buffer,
    // and OpenTo turns it down before writing.
    std::string plaintext(size > SealedSize(0) ? size - SealedSize(0) : 0, '\0');
    auto opened = OpenTo(data, size, reinterpret_cast<uint8_t*>(plaintext.data()), error);
    if (!opened) {
        return std::nullopt;
    }
    plaintext.resize(*opened);
    return plaintext;
}

std::optional<std::string_view> SecureChannel::OpenInPlace(uint8_t* data, size_t size, OpenError* error) {
    // The tag is checked over the whole ciphertext before a byte of it is overwritten. An empty
    // packet comes with no bytes at all (ENet gives it none), so nothing is reckoned from them.
    auto opened = OpenTo(data, size, size >= kHeaderSize ? data + kHeaderSize : data, error);
    if (!opened) {
        return std::nullopt;
    }
    // The view lasts only as long as the caller's buffer and its contents.
    return std::string_view(reinterpret_cast<const char*>(data + kHeaderSize), *opened);
}

std::optional<size_t> SecureChannel::OpenTo(const uint8_t* data, size_t size, uint8_t* out,
                                            OpenError* error) {
    auto fail = [error](OpenError why) -> std::optional<size_t> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    // The size is tested first, as an empty packet has no byte to read.
    if (size < 1 || data[0] != static_cast<uint8_t>(PacketKind::Sealed)) {
        return fail(OpenError::NotSealed);
    }
    if (size < SealedSize(0)) {
        return fail(OpenError::Truncated);
    }
    const uint64_t counter = GetCounter(data + 1);
    // Equal counts as old too. After 7, packets 7 and below are refused while 8 or 12 is taken:
    // gaps are allowed, going back is not.
    if (counter <= m_receivedCounter) {
        return fail(OpenError::Replayed);
    }
    const auto nonce = NonceOf(counter);
    unsigned long long openedSize = 0;
    if (crypto_aead_chacha20poly1305_ietf_decrypt(out, &openedSize, nullptr, data + kHeaderSize,
                                                  size - kHeaderSize, data, kHeaderSize, nonce.data(),
                                                  m_receiveKey.data()) != 0) {
        return fail(OpenError::Forged);
    }
    // The counter moves only once the tag has held. Otherwise an altered packet with a huge
    // counter would make every later genuine one look old.
    m_receivedCounter = counter;
    if (error) {
        *error = OpenError::None;
    }
    return static_cast<size_t>(openedSize);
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
    // sodium_bin2hex also writes a closing NUL, so 65 characters are reserved and the last is
    // dropped to leave 64.
    std::string hex(key.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
    hex.pop_back();
    return hex;
}

std::optional<SecureChannel::PublicKey> SecureChannel::FromHex(std::string_view hex) {
    PublicKey key{};
    size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, sodium_hex2bin stops at the first character that is not a hex digit
    // without reporting an error, so the decoded length and the end position are checked as well.
    if (hex.size() != key.size() * 2 ||
        sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, &end) != 0 ||
        length != key.size() || end != hex.data() + hex.size()) {
        return std::nullopt;
    }
    return key;
}
