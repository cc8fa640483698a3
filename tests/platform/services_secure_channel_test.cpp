// The sealing of a connection to the services host, on both ends.
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "platform/services/SecureChannel.h"

namespace {

// Each test draws fresh pairs. The client end is given only the public halves of the two host
// pairs, and the host end only the public half of the client's.
struct Keys {
    SecureChannel::KeyPair host = SecureChannel::KeyPair::Generate();
    SecureChannel::KeyPair ofConnection = SecureChannel::KeyPair::Generate();
    SecureChannel::KeyPair client = SecureChannel::KeyPair::Generate();
};

// The counter lies little-endian in the eight bytes after the packet's first one: 02 00 00 ...
// reads as 2, 00 01 00 ... as 256. A packet shorter than nine bytes makes at() throw instead of
// being read past its end.
uint64_t CounterOf(const std::vector<uint8_t>& packet) {
    uint64_t counter = 0;
    for (size_t i = 0; i < 8; ++i) {
        // Widened before the shift, because a byte promoted to int cannot be shifted by 32 or
        // more.
        counter |= static_cast<uint64_t>(packet.at(1 + i)) << (8 * i);
    }
    return counter;
}

TEST(SecureChannelTest, TwoPacketsInARowBothOpenAndTheCountersRiseEachWay) {
    Keys keys;
    auto client = SecureChannel::ForClient(keys.client, keys.host.publicKey, keys.ofConnection.publicKey);
    auto host = SecureChannel::ForHost(keys.host, keys.ofConnection, keys.client.publicKey);
    ASSERT_TRUE(client && host);
    // The second pass expects counters 1 and 2 again although the host has already received two
    // packets: sending and receiving are counted apart.
    for (auto [from, to] : {std::pair{&*client, &*host}, std::pair{&*host, &*client}}) {
        const std::vector<uint8_t> first = from->Seal("first");
        const std::vector<uint8_t> second = from->Seal("second");
        EXPECT_EQ(1u, CounterOf(first));
        EXPECT_EQ(2u, CounterOf(second));
        EXPECT_EQ(2u, from->sendCounter());
        // A refused packet turns into a text that cannot match, so the check fails without reading
        // an empty result.
        EXPECT_EQ("first", to->Open(first.data(), first.size(), nullptr).value_or("not opened"));
        EXPECT_EQ("second", to->Open(second.data(), second.size(), nullptr).value_or("not opened"));
        EXPECT_EQ(2u, to->receivedCounter());
        // Once opened, neither opens again.
        SecureChannel::OpenError error = SecureChannel::OpenError::None;
        // This packet's counter is 2, no higher than the last one received, so the answer is
        // Replayed although its seal is genuine.
        EXPECT_FALSE(to->Open(second.data(), second.size(), &error));
        EXPECT_EQ(SecureChannel::OpenError::Replayed, error);
    }
}

TEST(SecureChannelTest, AHelloSentAgainMeetsAnotherHostPairAndKeysNoPacketOfTheFirstOpensUnder) {
    Keys keys;
    const SecureChannel::KeyPair again = SecureChannel::KeyPair::Generate();
    auto victim = SecureChannel::ForClient(keys.client, keys.host.publicKey, keys.ofConnection.publicKey);
    auto first = SecureChannel::ForHost(keys.host, keys.ofConnection, keys.client.publicKey);
    // Only the connection's pair differs from `first`; the host's long-term pair and the client's
    // key are the same. Any difference in the keys therefore comes from the connection's exchange.
    auto replayed = SecureChannel::ForHost(keys.host, again, keys.client.publicKey);
    ASSERT_TRUE(victim && first && replayed);
    // The victim's packet opens where it was meant to, and nowhere else.
    const std::vector<uint8_t> signIn = victim->Seal("sign in");
    std::vector<uint8_t> copy = signIn;
    EXPECT_TRUE(first->Open(signIn.data(), signIn.size(), nullptr));
    SecureChannel::OpenError error = SecureChannel::OpenError::None;
    EXPECT_FALSE(replayed->Open(copy.data(), copy.size(), &error));
    // The packet has counter 1 and this end has received nothing yet, so it cannot be refused as
    // old. Forged shows that the keys did not match.
    EXPECT_EQ(SecureChannel::OpenError::Forged, error);
    // The host's first packet of each connection has counter 1 and keys of its own: what the second
    // seals never opens under the first's keys.
    const std::vector<uint8_t> welcome = replayed->Seal("welcome");
    // Built from the victim's keys but with nothing received, so that counter 1 is still new to it
    // and a refusal must come from the keys.
    auto victimAtStart =
        SecureChannel::ForClient(keys.client, keys.host.publicKey, keys.ofConnection.publicKey);
    EXPECT_EQ(1u, CounterOf(welcome));
    EXPECT_FALSE(victimAtStart->Open(welcome.data(), welcome.size(), nullptr));
    // Without the pinned key's secret no one makes the client's keys.
    const SecureChannel::KeyPair impostor = SecureChannel::KeyPair::Generate();
    // The impostor even holds the connection's secret key; only the long-term pair is wrong. The
    // refusal below shows that the connection's exchange alone does not give the keys.
    auto forged = SecureChannel::ForHost(impostor, keys.ofConnection, keys.client.publicKey);
    const std::vector<uint8_t> fake = forged->Seal("welcome");
    EXPECT_FALSE(victimAtStart->Open(fake.data(), fake.size(), nullptr));
}

// Both ends speak XChaCha20-Poly1305 as anyone's libsodium does: each direction's key the BLAKE2b
// of its crypto_kx keys with the long-term and the connection's host pair, the nonce sixteen zero
// bytes and the packet's counter, the header as data.
TEST(SecureChannelTest, APacketOpensWithXChaChaUnderTheCounterNonceAndTheHashOfBothExchanges) {
    Keys keys;
    auto channel = SecureChannel::ForClient(keys.client, keys.host.publicKey, keys.ofConnection.publicKey);
    ASSERT_TRUE(channel);
    uint8_t longTerm[2][crypto_kx_SESSIONKEYBYTES];
    uint8_t ofConnection[2][crypto_kx_SESSIONKEYBYTES];
    // The first output of the server's side is its receiving key, which equals the client's
    // sending key. The channel here is the client's, so index 0 of both exchanges is the half that
    // opens its packets.
    ASSERT_EQ(0, crypto_kx_server_session_keys(longTerm[0], longTerm[1], keys.host.publicKey.data(),
                                               keys.host.secretKey.data(), keys.client.publicKey.data()));
    ASSERT_EQ(
        0, crypto_kx_server_session_keys(ofConnection[0], ofConnection[1], keys.ofConnection.publicKey.data(),
                                         keys.ofConnection.secretKey.data(), keys.client.publicKey.data()));
    // The order is part of the format: the long-term key first, then the connection's. Swapped
    // halves would hash to another key.
    uint8_t both[2 * crypto_kx_SESSIONKEYBYTES];
    std::copy(longTerm[0], longTerm[0] + crypto_kx_SESSIONKEYBYTES, both);
    std::copy(ofConnection[0], ofConnection[0] + crypto_kx_SESSIONKEYBYTES, both + crypto_kx_SESSIONKEYBYTES);
    uint8_t hostReceive[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    // No hash key is given, and the output length is the cipher's key size.
    crypto_generichash(hostReceive, sizeof hostReceive, both, sizeof both, nullptr, 0);
    for (const std::string text : {"first", "second and longer, past one block of sixty-four bytes ......"}) {
        const std::vector<uint8_t> packet = channel->Seal(text);
        // One leading byte and the eight of the counter. They travel in the clear but are
        // authenticated, so a changed header makes the decryption fail.
        constexpr size_t kHeader = 9;
        uint8_t nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES] = {};
        // The counter's bytes go in as they stand in the packet, filling 16 to 23 of the 24; for
        // the first packet byte 16 is 1 and the rest are zero.
        std::copy(packet.begin() + 1, packet.begin() + kHeader, nonce + 16);
        // Larger than needed: the text is the packet less the header and a 16-byte tag, so "first"
        // comes from 30 bytes. `size` tells how much was written.
        std::vector<uint8_t> opened(packet.size());
        unsigned long long size = 0;
        ASSERT_EQ(0, crypto_aead_xchacha20poly1305_ietf_decrypt(
                         opened.data(), &size, nullptr, packet.data() + kHeader, packet.size() - kHeader,
                         packet.data(), kHeader, nonce, hostReceive))
            << text;
        EXPECT_EQ(text, std::string(opened.begin(), opened.begin() + static_cast<long>(size)));
    }
}

}  // namespace
