/*
 * Turns the raw packets of one connection into outcomes for the caller to act on. Until a channel
 * exists, a packet goes to the handshake, which either refuses it or sets the channel and queues
 * two replies; from then on every packet is opened with that channel. Nothing is sent here, so the
 * caller must send the replies in their order.
 */
#include "server/transport/HostChannel.h"

#include <sodium.h>

#include <algorithm>

#include "services.pb.h"

namespace sv = sparkduel::services;

namespace {

// The kind is byte 0 and the body follows, so a 10-byte body makes an 11-byte packet.
std::vector<uint8_t> Packet(SecureChannel::PacketKind kind, const std::string& body) {
    std::vector<uint8_t> packet;
    packet.reserve(body.size() + 1);
    packet.push_back(static_cast<uint8_t>(kind));
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

}  // namespace

HostChannel::Outcome HostChannel::Take(uint8_t* data, size_t size, const sv::Welcome& welcome) {
    if (!m_cChannel) {
        return Hello(data, size, welcome);
    }
    Outcome outcome;
    SecureChannel::OpenError error = SecureChannel::OpenError::None;
    if (auto plaintext = m_cChannel->OpenInPlace(data, size, &error)) {
        outcome.kind = Outcome::Kind::Opened;
        // A view into `data`, so the caller must finish with it before freeing the packet.
        outcome.plaintext = *plaintext;
        return outcome;
    }
    // The kind stays at its default, Dropped, and the channel is kept, so a later packet can still
    // open.
    outcome.text = SecureChannel::OpenErrorText(error);
    return outcome;
}

HostChannel::Outcome HostChannel::Refusal(uint32_t reason, std::string text) {
    Outcome outcome;
    outcome.kind = Outcome::Kind::Refused;
    outcome.reason = reason;
    sv::HelloRefusal refusal;
    refusal.set_host_protocol_version(sv::PROTOCOL_VERSION_CURRENT);
    refusal.set_reason(text);
    outcome.replies.push_back(Packet(SecureChannel::PacketKind::Refusal, refusal.SerializeAsString()));
    outcome.text = std::move(text);
    return outcome;
}

HostChannel::Outcome HostChannel::Hello(const uint8_t* data, size_t size, const sv::Welcome& welcome) {
    sv::ClientHello hello;
    // The size is tested first: an empty packet has no data[0], and size - 1 would wrap around.
    if (size < 1 || data[0] != static_cast<uint8_t>(SecureChannel::PacketKind::Hello) ||
        !hello.ParseFromArray(data + 1, static_cast<int>(size - 1))) {
        return Refusal(sv::DISCONNECT_BAD_HANDSHAKE, "its first packet is not a hello");
    }
    if (hello.protocol_version() != sv::PROTOCOL_VERSION_CURRENT) {
        return Refusal(sv::DISCONNECT_PROTOCOL_VERSION,
                       "it speaks protocol version " + std::to_string(hello.protocol_version()) +
                           " and this host speaks " + std::to_string(sv::PROTOCOL_VERSION_CURRENT));
    }
    SecureChannel::PublicKey clientKey{};
    // An absent key has size 0 and is refused here too; equal sizes keep the copy below within the
    // array.
    if (hello.client_public_key().size() != clientKey.size()) {
        return Refusal(sv::DISCONNECT_BAD_HANDSHAKE, "its hello carries no key");
    }
    std::copy(hello.client_public_key().begin(), hello.client_public_key().end(), clientKey.begin());
    // A pair of this connection only: a hello sent again meets other keys.
    SecureChannel::KeyPair ofConnection = SecureChannel::KeyPair::Generate();
    m_cChannel = SecureChannel::ForHost(m_cHostKeys, ofConnection, clientKey);
    sodium_memzero(ofConnection.secretKey.data(), ofConnection.secretKey.size());
    if (!m_cChannel) {
        return Refusal(sv::DISCONNECT_BAD_HANDSHAKE, "its key is not usable");
    }
    Outcome outcome;
    outcome.kind = Outcome::Kind::Accepted;
    sv::HostHello reply;
    reply.set_host_public_key(ofConnection.publicKey.data(), ofConnection.publicKey.size());
    // Goes unsealed and ahead of the welcome, since it carries the host's public key for this
    // connection.
    outcome.replies.push_back(Packet(SecureChannel::PacketKind::HostHello, reply.SerializeAsString()));
    sv::Envelope envelope;
    *envelope.mutable_welcome() = welcome;
    outcome.replies.push_back(m_cChannel->Seal(envelope.SerializeAsString()));
    return outcome;
}
