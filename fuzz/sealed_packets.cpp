// The host's door as it runs: packets taken by the connection's HostChannel, the path every packet
// of the network takes, and what opens dispatched to the host's own modules (sign-in, relay,
// documents) on a real host with its stores in a scratch folder. The keys are fixed, so a client
// channel seals what the fuzzer writes and it reaches the envelope parser and past it.
//
// The input: one byte, whose low bit asks for a well-formed hello of the fixed client key (else the
// first packet is the hello as given); then packets, each two bytes of length (little-endian) and
// its bytes, whose first byte's low bit says raw (1: the bytes as they are) or sealed (0: the rest
// sealed by the client's channel, as a client sends an envelope).
#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "platform/engine/AtomicFile.h"
#include "platform/services/SecureChannel.h"
#include "server/ServicesHost.h"
#include "server/transport/HostChannel.h"
#include "services.pb.h"

namespace sv = sparkduel::services;

namespace {

SecureChannel::KeyPair FixedPair(uint8_t seedByte) {
    uint8_t seed[crypto_kx_SEEDBYTES];
    std::fill(std::begin(seed), std::end(seed), seedByte);
    SecureChannel::KeyPair pair;
    crypto_kx_seed_keypair(pair.publicKey.data(), pair.secretKey.data(), seed);
    return pair;
}

struct Host {
    SecureChannel::KeyPair hostKeys = FixedPair(1);
    SecureChannel::KeyPair clientKeys = FixedPair(2);
    ServicesHost host;
    Host() {
        const auto dataDir = fuzz::ScratchFolder() / "host";
        std::filesystem::create_directories(dataDir);
        std::string error;
        if (!AtomicFile::Write(dataDir / "host.key", SecureChannel::ToHex(hostKeys.secretKey) + "\n",
                               &error)) {
            std::abort();
        }
        ServicesHostOptions options;
        options.dataDir = dataDir;
        if (!host.Open(options, &error)) {
            std::abort();
        }
    }
};

std::vector<uint8_t> GoodHello(const SecureChannel::KeyPair& client) {
    sv::ClientHello hello;
    hello.set_protocol_version(sv::PROTOCOL_VERSION_CURRENT);
    hello.set_client_public_key(client.publicKey.data(), client.publicKey.size());
    const std::string body = hello.SerializeAsString();
    std::vector<uint8_t> packet{static_cast<uint8_t>(SecureChannel::PacketKind::Hello)};
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

// The fixed client's channel from the host's answer to the hello; none when the hello was another
// key's. A welcome that does not open under it after the fixed client's hello is a fault of the door.
std::optional<SecureChannel> ClientChannel(const Host& fixture, const HostChannel::Outcome& accepted,
                                           bool fixedHello) {
    sv::HostHello hello;
    const auto& first = accepted.replies.at(0);
    if (!hello.ParseFromArray(first.data() + 1, static_cast<int>(first.size() - 1)) ||
        hello.host_public_key().size() != SecureChannel::kKeySize) {
        std::abort();
    }
    SecureChannel::PublicKey ofConnection{};
    std::copy(hello.host_public_key().begin(), hello.host_public_key().end(), ofConnection.begin());
    auto channel = SecureChannel::ForClient(fixture.clientKeys, fixture.hostKeys.publicKey, ofConnection);
    const bool opens =
        channel && channel->Open(accepted.replies.at(1).data(), accepted.replies.at(1).size(), nullptr);
    if (fixedHello && !opens) {
        std::abort();
    }
    return opens ? channel : std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static Host fixture;
    // Far above the transport's own ids: answers to this connection go nowhere.
    static uint64_t nextId = uint64_t{1} << 48;
    if (size == 0) {
        return 0;
    }
    const uint64_t id = nextId++;
    HostChannel door(fixture.hostKeys);
    std::optional<SecureChannel> client;
    const bool goodHello = (data[0] & 1) != 0;
    auto take = [&](std::vector<uint8_t> packet) {
        HostChannel::Outcome outcome = door.Take(packet.data(), packet.size(), sv::Welcome());
        if (outcome.kind == HostChannel::Outcome::Kind::Accepted) {
            fixture.host.OnOpened(id, "127.0.0.9:7");
            client = ClientChannel(fixture, outcome, goodHello);
        } else if (outcome.kind == HostChannel::Outcome::Kind::Opened) {
            fixture.host.OnEnvelope(id, outcome.plaintext);
        }
    };
    if (goodHello) {
        take(GoodHello(fixture.clientKeys));
    }
    size_t at = 1;
    bool first = !goodHello;
    while (at + 2 <= size) {
        const size_t length =
            std::min<size_t>(data[at] | (static_cast<size_t>(data[at + 1]) << 8), size - at - 2);
        const uint8_t* bytes = data + at + 2;
        at += 2 + length;
        if (first || length == 0 || (bytes[0] & 1) != 0 || !client) {
            // Raw: the hello as given, or a packet as the network brings it.
            const size_t skip = first ? 0 : std::min<size_t>(length, 1);
            take(std::vector<uint8_t>(bytes + skip, bytes + length));
        } else {
            take(client->Seal(std::string_view(reinterpret_cast<const char*>(bytes + 1), length - 1)));
        }
        first = false;
    }
    // The store's answers and the turn's commit, then the connection goes.
    fixture.host.RunOnce(0);
    if (door.open()) {
        fixture.host.OnClosed(id, HostTransport::CloseCause{});
    }
    return 0;
}
