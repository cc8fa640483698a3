// Packets as the host reads them from the network: a hello in the clear, then sealed packets opened
// under the session's key. The input is a run of packets, each two bytes of length (little-endian)
// and its bytes; the first is taken as the hello.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/services/SecureChannel.h"
#include "services.pb.h"

namespace sv = sparkduel::services;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const SecureChannel::KeyPair host = SecureChannel::KeyPair::Generate();
    static const SecureChannel::KeyPair client = SecureChannel::KeyPair::Generate();
    std::optional<SecureChannel> channel;
    size_t at = 0;
    bool first = true;
    while (at + 2 <= size) {
        const size_t length =
            std::min<size_t>(data[at] | (static_cast<size_t>(data[at + 1]) << 8), size - at - 2);
        const uint8_t* packet = data + at + 2;
        at += 2 + length;
        if (first) {
            first = false;
            sv::ClientHello hello;
            if (length > 0 && hello.ParseFromArray(packet + 1, static_cast<int>(length - 1)) &&
                hello.client_public_key().size() == SecureChannel::kKeySize) {
                SecureChannel::PublicKey key{};
                std::copy(hello.client_public_key().begin(), hello.client_public_key().end(), key.begin());
                channel = SecureChannel::ForHost(host, key);
            }
            if (!channel) {
                channel = SecureChannel::ForHost(host, client.publicKey);
            }
            continue;
        }
        SecureChannel::OpenError error = SecureChannel::OpenError::None;
        if (auto plaintext = channel->Open(packet, length, &error)) {
            sv::Envelope envelope;
            envelope.ParseFromString(*plaintext);
        }
    }
    return 0;
}
