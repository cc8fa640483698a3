// What the host does with packets and requests a client should not send, and what it logs.
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/LogCapture.h"
#include "platform/services/GamesService.h"
#include "platform/services/SecureChannel.h"
#include "platform/services/ServiceConnection.h"
#include "services.pb.h"

namespace sv = sparkduel::services;

namespace {

size_t CountLines(const LogCapture& log, const std::string& part) {
    size_t count = 0;
    for (const auto& entry : log.Entries()) {
        count += entry.message.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

class SecurityTest : public ServicesFixture {
protected:
    // A raw connection of the test, ready for envelopes.
    std::unique_ptr<ServiceConnection> Open() {
        auto connection = std::make_unique<ServiceConnection>("Test", Endpoint());
        EXPECT_TRUE(connection->Connect());
        EXPECT_TRUE(PumpUntil(
            [&] {
                connection->Service();
                return connection->IsReady();
            },
            {}));
        return connection;
    }

    // The host's answer to a ping: everything sent before it on the connection has been handled.
    void RoundTrip(ServiceConnection& connection) {
        bool answered = false;
        sv::Envelope ping;
        ping.mutable_ping();
        connection.Request(ping, [&](const sv::Response& response) { answered = response.has_pong(); });
        EXPECT_TRUE(PumpUntil(
            [&] {
                connection.Service();
                return answered;
            },
            {}));
    }

    LogCapture log;
};

TEST_F(SecurityTest, ACapturedSignInReplayedOrAlteredIsDropped) {
    auto connection = Open();
    std::vector<uint8_t> captured;
    connection->onPacketSent = [&](const std::vector<uint8_t>& packet) { captured = packet; };
    sv::Envelope signIn;
    signIn.mutable_sign_in_guest();
    ASSERT_EQ(sv::OK, Ask(*connection, signIn).return_code());
    ASSERT_EQ(1u, CountLines(log, "(new guest)"));
    connection->onPacketSent = nullptr;

    // Again on the same connection, on a new one, and with one bit flipped.
    connection->SendRawPacket(captured);
    RoundTrip(*connection);
    auto other = Open();
    other->SendRawPacket(captured);
    RoundTrip(*other);
    // The top bit of the counter: past every counter seen, so only the seal can tell.
    std::vector<uint8_t> flipped = captured;
    flipped[8] ^= 0x80;
    connection->SendRawPacket(flipped);
    RoundTrip(*connection);

    EXPECT_EQ(1u, CountLines(log, "(new guest)"));
    EXPECT_EQ(1u, CountLines(log, "an old counter (replayed)"));
    EXPECT_EQ(2u, CountLines(log, "(altered or foreign)"));
    EXPECT_EQ(3u, CountLines(log, "dropped a packet"));
}

TEST_F(SecurityTest, AHostWithoutThePinnedKeyIsNeverTrusted) {
    ServiceEndpoint endpoint = Endpoint();
    endpoint.hostKey = SecureChannel::KeyPair::Generate().publicKey;
    ServiceConnection connection("Test", endpoint);
    ASSERT_TRUE(connection.Connect());
    ASSERT_TRUE(PumpUntil(
        [&] {
            connection.Service();
            return connection.state() == ServiceConnection::State::Disconnected;
        },
        {}));
    EXPECT_EQ(ServiceConnection::EndCause::HostKeyMismatch, connection.endCause());
}

TEST_F(SecurityTest, AClientOfAnotherProtocolVersionIsRefusedWithAReason) {
    ASSERT_EQ(0, enet_initialize());
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = Endpoint().port;
    ENetPeer* peer = enet_host_connect(client, &address, 1, 0);
    std::string refusal;
    uint32_t reason = 0;
    bool closed = false;
    ASSERT_TRUE(PumpUntil(
        [&] {
            ENetEvent event;
            while (enet_host_service(client, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) {
                    sv::ClientHello hello;
                    hello.set_protocol_version(99);
                    hello.set_client_public_key(std::string(32, 'k'));
                    std::string packet = "\x01" + hello.SerializeAsString();
                    enet_peer_send(
                        peer, 0, enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE));
                } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    sv::HelloRefusal parsed;
                    if (event.packet->dataLength > 0 && event.packet->data[0] == 2 &&
                        parsed.ParseFromArray(event.packet->data + 1,
                                              static_cast<int>(event.packet->dataLength - 1))) {
                        refusal = parsed.reason();
                    }
                    enet_packet_destroy(event.packet);
                } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    reason = event.data;
                    closed = true;
                }
            }
            return closed;
        },
        {}));
    enet_host_destroy(client);
    EXPECT_EQ(static_cast<uint32_t>(sv::DISCONNECT_PROTOCOL_VERSION), reason);
    EXPECT_EQ(
        "it speaks protocol version 99 and this host speaks " + std::to_string(sv::PROTOCOL_VERSION_CURRENT),
        refusal);
    EXPECT_EQ(1u, CountLines(log, "refused connection"));
}

TEST_F(SecurityTest, MalformedAndOversizedRequestsAreAnsweredAndReachNoOne) {
    auto a = SignedIn("a");
    auto b = SignedIn("b");
    ConnectRelay(*a);
    ConnectRelay(*b);
    EnterRoomParams room;
    room.RoomName = "guarded";
    room.RoomOptions.MaxPlayers = 2;
    ASSERT_EQ(0, Await(*a, RealtimeOperation::CreateRoom, [&] { return a->realtime->OpCreateRoom(room); }));
    ASSERT_EQ(0, Await(*b, RealtimeOperation::JoinRoom, [&] { return b->realtime->OpJoinRoom(room); }));

    // An event of more than 8 KiB.
    EXPECT_TRUE(a->realtime->OpRaiseEvent(7, std::vector<uint8_t>(9000, 'x'), ToAllCached(), SendOptions{}));
    ASSERT_TRUE(
        PumpUntil([&] { return CountLines(log, "raise event refused (-4)") == 1; }, {a.get(), b.get()}));

    // Bytes that are no envelope, a message only the host sends, an empty envelope, an event that
    // claims another sender: each answered with an error.
    auto raw = Open();
    raw->SendSealedBytes("\xff\xff\xff\xff not protobuf");
    sv::Envelope forged;
    forged.mutable_event()->mutable_room_event()->set_code(8);
    forged.mutable_event()->mutable_room_event()->set_sender(b->realtime->LocalActorNumber());
    EXPECT_EQ(sv::INVALID_OPERATION, Ask(*raw, forged).return_code());
    EXPECT_EQ(sv::INVALID_OPERATION, Ask(*raw, sv::Envelope()).return_code());
    sv::Envelope early;
    early.mutable_join_room()->set_room_name("guarded");
    EXPECT_EQ(sv::NOT_ALLOWED_IN_STATE, Ask(*raw, early).return_code());
    EXPECT_EQ(1u, CountLines(log, "envelope refused (-2): the envelope does not parse"));

    // The host still serves, and B has seen only the event that followed.
    EXPECT_TRUE(a->realtime->OpRaiseEvent(8, {'o', 'k'}, ToAllCached(), SendOptions{}));
    ASSERT_TRUE(PumpUntil([&] { return !b->RoomEvents().empty(); }, {a.get(), b.get()}));
    Settle({a.get(), b.get()});
    EXPECT_EQ(b->RoomEvents(),
              (std::vector<std::string>{"8:" + std::to_string(a->realtime->LocalActorNumber()) + ":ok"}));
}

TEST_F(SecurityTest, TheLogSaysWhoSignedInAndNeverACredentialOrToken) {
    auto guest = SignedIn("guest");
    ConnectRelay(*guest);
    GamesService games(Endpoint(), Dir() / "player.json");
    ASSERT_TRUE(AwaitTask(games.Authenticate(), [&] { games.Service(); }));
    const std::string idToken = games.GetIdToken();
    AuthClient google(Endpoint(), Dir() / "unused");
    ASSERT_TRUE(AwaitTask(google.SignInWithGamesToken(idToken), [&] { google.Service(); }).succeeded());

    EXPECT_EQ(1u, CountLines(log, "signed in as " + guest->accountId() + " (new guest)"));
    EXPECT_EQ(1u, CountLines(log, "signed in as " + google.accountId() + " (games player " +
                                      games.playerId() + ")"));
    EXPECT_EQ(1u, CountLines(log, "Relay: "));
    const std::string credential = AtomicFile::Read(Dir() / "guest.credential").value_or("missing");
    const std::string secret = AtomicFile::Read(Dir() / "player.json").value_or("");
    const std::string playerSecret = secret.substr(secret.find("\"secret\": \"") + 11, 64);
    for (const std::string& hidden :
         {credential, idToken, guest->auth->sessionToken(), google.sessionToken(), playerSecret}) {
        ASSERT_FALSE(hidden.empty());
        EXPECT_EQ(0u, CountLines(log, hidden));
    }
}

}  // namespace

namespace {

// Both ends speak XChaCha20-Poly1305 as anyone's libsodium does: under the crypto_kx session key of
// the direction, the nonce sixteen zero bytes and the packet's counter, the header as data.
TEST(SecureChannelWireTest, APacketOpensWithXChaChaUnderTheCounterNonceAndTheSessionKey) {
    const SecureChannel::KeyPair client = SecureChannel::KeyPair::Generate();
    const SecureChannel::KeyPair host = SecureChannel::KeyPair::Generate();
    auto channel = SecureChannel::ForClient(client, host.publicKey);
    ASSERT_TRUE(channel);
    uint8_t hostReceive[crypto_kx_SESSIONKEYBYTES];
    uint8_t hostSend[crypto_kx_SESSIONKEYBYTES];
    ASSERT_EQ(0, crypto_kx_server_session_keys(hostReceive, hostSend, host.publicKey.data(),
                                               host.secretKey.data(), client.publicKey.data()));
    for (const std::string text : {"first", "second and longer, past one block of sixty-four bytes ......"}) {
        const std::vector<uint8_t> packet = channel->Seal(text);
        constexpr size_t kHeader = 9;
        uint8_t nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES] = {};
        std::copy(packet.begin() + 1, packet.begin() + kHeader, nonce + 16);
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
