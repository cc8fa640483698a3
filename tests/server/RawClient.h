#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/EnetLibrary.h"
#include "platform/services/SecureChannel.h"
#include "services.pb.h"

// A client of the test's own on one ENet connection: it sends bytes as they are given and keeps
// every packet that comes back, so a test can speak the handshake itself, or play a captured
// connection again word for word.
class RawClient {
public:
    explicit RawClient(uint16_t port) {
        EnetLibrary::Ensure();
        m_pHost = enet_host_create(nullptr, 1, 1, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        m_pPeer = enet_host_connect(m_pHost, &address, 1, 0);
    }
    ~RawClient() {
        if (m_pPeer && !closed) {
            enet_peer_disconnect_now(m_pPeer, sparkduel::services::DISCONNECT_CLIENT_LEFT);
        }
        enet_host_destroy(m_pHost);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void Send(const std::vector<uint8_t>& bytes) {
        enet_peer_send(m_pPeer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(m_pHost);
    }

    void Service() {
        ENetEvent event;
        while (enet_host_service(m_pHost, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                connected = true;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                received.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                closed = true;
                reason = event.data;
            }
        }
    }

    // The hello of `keys`, as the game's client sends it.
    static std::vector<uint8_t> Hello(const SecureChannel::KeyPair& keys) {
        sparkduel::services::ClientHello hello;
        hello.set_protocol_version(sparkduel::services::PROTOCOL_VERSION_CURRENT);
        hello.set_client_public_key(keys.publicKey.data(), keys.publicKey.size());
        std::string body = hello.SerializeAsString();
        std::vector<uint8_t> packet{static_cast<uint8_t>(SecureChannel::PacketKind::Hello)};
        packet.insert(packet.end(), body.begin(), body.end());
        return packet;
    }

    // The host's key pair of this connection, once its host hello has come.
    std::optional<SecureChannel::PublicKey> HostKeyOfConnection() const {
        for (const auto& packet : received) {
            sparkduel::services::HostHello hello;
            if (!packet.empty() && packet[0] == static_cast<uint8_t>(SecureChannel::PacketKind::HostHello) &&
                hello.ParseFromArray(packet.data() + 1, static_cast<int>(packet.size() - 1)) &&
                hello.host_public_key().size() == SecureChannel::kKeySize) {
                SecureChannel::PublicKey key{};
                std::copy(hello.host_public_key().begin(), hello.host_public_key().end(), key.begin());
                return key;
            }
        }
        return std::nullopt;
    }

    // The sealed packets received, in order.
    std::vector<std::vector<uint8_t>> Sealed() const {
        std::vector<std::vector<uint8_t>> sealed;
        for (const auto& packet : received) {
            if (!packet.empty() && packet[0] == static_cast<uint8_t>(SecureChannel::PacketKind::Sealed)) {
                sealed.push_back(packet);
            }
        }
        return sealed;
    }

    bool connected = false;
    bool closed = false;
    uint32_t reason = 0;
    std::vector<std::vector<uint8_t>> received;

private:
    ENetHost* m_pHost = nullptr;
    ENetPeer* m_pPeer = nullptr;
};
