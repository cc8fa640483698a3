// What the host does with packets and requests a client should not send, and what it logs.
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LogLines.h"
#include "RawClient.h"
#include "ServicesFixture.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/LogCapture.h"
#include "platform/services/GamesService.h"
#include "platform/services/SecureChannel.h"
#include "platform/services/ServiceConnection.h"
#include "services.pb.h"

namespace sv = sparkduel::services;

namespace {

// Runs clients against a live host and judges it from two sides: what comes back over the
// connection, and what the host wrote to its log. Some tests use the ordinary client classes,
// others seal or send packets by hand to produce traffic those classes would not. Answers arrive
// through callbacks, so a test waits by pumping a lambda that services its connections until a
// condition holds. Log counts cover the whole test, so the exact numbers expected include the
// lines left by its own setup steps.
class SecurityTest : public ServicesFixture {
protected:
    // The host's answer to a ping: everything sent before it on the connection has been handled.
    void RoundTrip(ServiceConnection& connection) {
        bool answered = false;
        sv::Envelope ping;
        ping.mutable_ping();
        // Only a pong sets the flag. Any other answer to the ping leaves it false, and the wait
        // does not end on it.
        connection.Request(ping, [&](const sv::Response& response) { answered = response.has_pong(); });
        EXPECT_TRUE(PumpUntil(
            [&] {
                connection.Service();
                return answered;
            },
            {}));
    }

    // GoogleTest builds a new fixture object for each test, so each has its own capture.
    LogCapture log;
};

TEST_F(SecurityTest, ACapturedSignInReplayedOrAlteredIsDropped) {
    auto connection = OpenConnection();
    std::vector<uint8_t> captured;
    // Each packet sent overwrites the one before, so once Ask returns this holds the last packet
    // sent, the sealed sign-in.
    connection->onPacketSent = [&](const std::vector<uint8_t>& packet) { captured = packet; };
    sv::Envelope signIn;
    signIn.mutable_sign_in_guest();
    ASSERT_EQ(sv::OK, Ask(*connection, signIn).return_code());
    ASSERT_EQ(1u, CountLines(log, "(new guest)"));
    // Unhooked before the pings of RoundTrip go out, which would otherwise replace the captured
    // sign-in.
    connection->onPacketSent = nullptr;

    // Again on the same connection, on a new one, and with one bit flipped.
    connection->SendRawPacket(captured);
    // A dropped packet gets no answer to wait for, so the ping behind it shows that the host has
    // dealt with it.
    RoundTrip(*connection);
    auto other = OpenConnection();
    other->SendRawPacket(captured);
    RoundTrip(*other);
    // The top bit of the counter: past every counter seen, so only the seal can tell.
    std::vector<uint8_t> flipped = captured;
    // XOR changes this one bit and leaves the seal and the content as captured.
    flipped[8] ^= 0x80;
    connection->SendRawPacket(flipped);
    RoundTrip(*connection);

    // The second of the foreign ones is counted into its cause's summary.
    const std::string foreign = "does not open under the session key (altered or foreign)";
    const std::string foreignKey = "Host: dropped packets from 127.0.0.1 (" + foreign + ")";
    // The summary is written some time after the drops, so the test waits for it before it adds up
    // the totals. Both connections are serviced meanwhile.
    ASSERT_TRUE(PumpUntil(
        [&] {
            connection->Service();
            other->Service();
            return CountLines(log, foreignKey + ": ") > 0;
        },
        {}));
    // Still the one guest from the real sign-in: none of the three packets made another account.
    EXPECT_EQ(1u, CountLines(log, "(new guest)"));
    EXPECT_EQ(1u, CountLines(log, "an old counter (replayed)"));
    // Two in total: the packet played on the other connection and the one with the flipped bit.
    // The replay on its own connection is counted under the old counter instead.
    EXPECT_EQ(2u, SummedLines(log, foreign, foreignKey).total);
}

// A returning guest's connection captured off the network: its hello, its sign-in and its first
// write, played again word for word on new connections, while the victim is connected and after.
TEST_F(SecurityTest, AReplayedHelloWithItsPacketsChangesNoDocumentAndGetsNoAnswer) {
    // An ordinary client first makes the account and leaves its credential on disk. The raw client
    // below then signs in with it as a returning guest.
    auto earlier = SignedIn("victim");
    const std::string accountId = earlier->accountId();
    const std::string credential = AtomicFile::Read(Dir() / "victim.credential").value_or("");
    earlier.reset();

    // The test keeps the client's key pair itself, so that it can build the same channel a second
    // time inside replay.
    const SecureChannel::KeyPair keys = SecureChannel::KeyPair::Generate();
    auto victim = std::make_unique<RawClient>(Endpoint().port);
    ASSERT_TRUE(PumpUntil(
        [&] {
            victim->Service();
            return victim->connected;
        },
        {}));
    // Kept in the order sent, hello first, because the replay plays the list from front to back.
    // It ends up with three packets, two of them sealed.
    std::vector<std::vector<uint8_t>> captured{RawClient::Hello(keys)};
    victim->Send(captured.front());
    ASSERT_TRUE(PumpUntil(
        [&] {
            victim->Service();
            return !victim->Sealed().empty();
        },
        {}));
    // The session depends on three keys: the client's pair, the host's pinned key and this key,
    // which the host sent for this connection.
    const SecureChannel::PublicKey victimHostKey = victim->HostKeyOfConnection().value();
    auto channel = SecureChannel::ForClient(keys, *Endpoint().hostKey, victimHostKey);
    auto welcome = victim->Sealed().front();
    // Opening the welcome shows that both ends derived the same session keys before anything is
    // sealed under them.
    ASSERT_TRUE(channel->Open(welcome.data(), welcome.size(), nullptr));
    // Sends one request and waits for one more sealed packet than there was before. It takes the
    // newest as the answer, and the request id confirms that it belongs to this request.
    auto ask = [&](uint32_t id, sv::Envelope request, bool capture) {
        request.set_request_id(id);
        // Counted before the send, so that the answer cannot be included in the number it is
        // compared with.
        const size_t before = victim->Sealed().size();
        std::vector<uint8_t> packet = channel->Seal(request.SerializeAsString());
        if (capture) {
            captured.push_back(packet);
        }
        victim->Send(packet);
        EXPECT_TRUE(PumpUntil(
            [&] {
                victim->Service();
                return victim->Sealed().size() > before;
            },
            {}));
        auto answer = victim->Sealed().back();
        sv::Envelope envelope;
        envelope.ParseFromString(channel->Open(answer.data(), answer.size(), nullptr).value_or(""));
        EXPECT_EQ(id, envelope.request_id());
        return envelope.response();
    };
    auto gold = [](int64_t amount) {
        sv::Envelope write;
        write.mutable_write_document()->set_merge(true);
        auto* field = write.mutable_write_document()->mutable_data()->add_fields();
        field->set_key("Gold");
        field->mutable_value()->set_int_value(amount);
        return write;
    };
    sv::Envelope signIn;
    signIn.mutable_sign_in_guest()->set_refresh_credential(credential);
    ASSERT_EQ(accountId, ask(1, signIn, true).account().account_id());
    // The captured write sets Gold to 1 and the later one, which is not captured, sets it to 2. A
    // replay that took effect would put the document back to 1, so reading 2 afterwards shows that
    // it did not.
    sv::Envelope first = gold(1);
    first.mutable_write_document()->set_path("User/" + accountId + "DeviceID");
    ASSERT_EQ(sv::OK, ask(2, first, true).return_code());
    sv::Envelope later = gold(2);
    later.mutable_write_document()->set_path("User/" + accountId + "DeviceID");
    ASSERT_EQ(sv::OK, ask(3, later, false).return_code());

    const std::string dropped = "does not open under the session key (altered or foreign)";
    const std::string droppedKey = "Host: dropped packets from 127.0.0.1 (" + dropped + ")";
    // The log's total runs through the whole test, so the caller passes what is already there: the
    // first replay waits for 0 + 2 = 2, the second for 2 + 2 = 4.
    auto replay = [&](uint64_t droppedBefore) {
        RawClient attacker(Endpoint().port);
        EXPECT_TRUE(PumpUntil(
            [&] {
                attacker.Service();
                return attacker.connected;
            },
            {}));
        for (const auto& packet : captured) {
            attacker.Send(packet);
        }
        // The host drops both sealed packets: it opened neither, so it answered neither.
        EXPECT_TRUE(PumpUntil(
            [&] {
                attacker.Service();
                return SummedLines(log, dropped, droppedKey).total == droppedBefore + 2;
            },
            {}));
        // Leaves time for an answer that should not come. Without it, the count of one sealed
        // packet below could pass merely by being early.
        Settle({});
        attacker.Service();
        // Its welcome came under keys of its own: not the victim's, whose counter 1 it would reuse.
        EXPECT_NE(victimHostKey, attacker.HostKeyOfConnection().value());
        // The one packet is the welcome to the replayed hello. A failed assertion here leaves only
        // this lambda, before front() is called on a list that may be empty.
        ASSERT_EQ(1u, attacker.Sealed().size());
        // A new channel from the victim's keys, in the state it had before its own welcome.
        // Counters already used cannot be why the packet fails to open, so the keys must differ.
        auto victimAtStart = SecureChannel::ForClient(keys, *Endpoint().hostKey, victimHostKey);
        auto replayedWelcome = attacker.Sealed().front();
        EXPECT_FALSE(victimAtStart->Open(replayedWelcome.data(), replayedWelcome.size(), nullptr));
    };
    replay(0);
    sv::Envelope read;
    read.mutable_read_document()->set_path("User/" + accountId + "DeviceID");
    // Asked over the victim's own channel, which also shows that its connection still works after
    // the replay.
    const sv::Response stored = ask(4, read, false);
    ASSERT_EQ(1, stored.document().data().fields_size());
    EXPECT_EQ(2, stored.document().data().fields(0).value().int_value());
    // The second replay runs with the victim gone, in case the host treats the same hello
    // differently once its first connection has ended.
    victim.reset();
    replay(2);
    // One line from the ordinary client at the start and one from the raw client. A replayed
    // sign-in that worked would make a third.
    EXPECT_EQ(2u, CountLines(log, "signed in as " + accountId));
    // The replayed packets fail on the key, so none gets as far as being called a repeat.
    EXPECT_EQ(0u, CountLines(log, "Host: dropped packets from 127.0.0.1 (an old counter"));
}

TEST_F(SecurityTest, AHostWithoutThePinnedKeyIsNeverTrusted) {
    ServiceEndpoint endpoint = Endpoint();
    // A valid key, but of a fresh pair that the host does not hold.
    endpoint.hostKey = SecureChannel::KeyPair::Generate().publicKey;
    ServiceConnection connection("Test", endpoint);
    // Connect only starts the attempt and succeeds here. The mismatch shows later, as a
    // disconnection with its cause.
    ASSERT_TRUE(connection.Connect());
    ASSERT_TRUE(PumpUntil(
        [&] {
            connection.Service();
            return connection.state() == ServiceConnection::State::Disconnected;
        },
        {}));
    EXPECT_EQ(ServiceConnection::EndCause::HostKeyMismatch, connection.endCause());
}

// Speaks ENet directly, so that the test can put a version of its own choosing into the hello.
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
                    // One byte for the kind of packet goes before the message: 1 for this hello,
                    // and 2 for the refusal read below.
                    std::string packet = "\x01" + hello.SerializeAsString();
                    enet_peer_send(
                        peer, 0, enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE));
                } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    sv::HelloRefusal parsed;
                    // The length is checked before the first byte is read, and the message is
                    // parsed from the byte after it.
                    if (event.packet->dataLength > 0 && event.packet->data[0] == 2 &&
                        parsed.ParseFromArray(event.packet->data + 1,
                                              static_cast<int>(event.packet->dataLength - 1))) {
                        refusal = parsed.reason();
                    }
                    // ENet leaves a received packet to the caller to destroy.
                    enet_packet_destroy(event.packet);
                } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    // On a disconnect, ENet carries the number the other side gave as its reason
                    // in the event's data.
                    reason = event.data;
                    closed = true;
                }
            }
            // Waits for the disconnect and not for the refusal, since the test needs both the text
            // and the reason code.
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
    // The client accepts the call, so the refusal of the 9000 bytes is looked for in the host's
    // log.
    ASSERT_TRUE(
        PumpUntil([&] { return CountLines(log, "raise event refused (-4)") == 1; }, {a.get(), b.get()}));

    // Bytes that are no envelope, a message only the host sends, an empty envelope, an event that
    // claims another sender: each answered with an error.
    auto raw = OpenConnection();
    // Sealed properly, so that the bytes pass the channel and fail only where the envelope is
    // parsed.
    raw->SendSealedBytes("\xff\xff\xff\xff not protobuf");
    sv::Envelope forged;
    forged.mutable_event()->mutable_room_event()->set_code(8);
    forged.mutable_event()->mutable_room_event()->set_sender(b->realtime->LocalActorNumber());
    EXPECT_EQ(sv::INVALID_OPERATION, Ask(*raw, forged).return_code());
    EXPECT_EQ(sv::INVALID_OPERATION, Ask(*raw, sv::Envelope()).return_code());
    sv::Envelope early;
    early.mutable_join_room()->set_room_name("guarded");
    // A well-formed request sent too early gets a different code from the two above, which are no
    // requests at all.
    EXPECT_EQ(sv::NOT_ALLOWED_IN_STATE, Ask(*raw, early).return_code());
    EXPECT_EQ(1u, CountLines(log, "envelope refused (-2): the envelope does not parse"));

    // The host still serves, and B has seen only the event that followed.
    EXPECT_TRUE(a->realtime->OpRaiseEvent(8, {'o', 'k'}, ToAllCached(), SendOptions{}));
    ASSERT_TRUE(PumpUntil([&] { return !b->RoomEvents().empty(); }, {a.get(), b.get()}));
    Settle({a.get(), b.get()});
    // The whole list is compared, so a stray event 7 would show. The forged event also had code 8,
    // but B's number as its sender, and the sender is part of the text.
    EXPECT_EQ(b->RoomEvents(),
              (std::vector<std::string>{"8:" + std::to_string(a->realtime->LocalActorNumber()) + ":ok"}));
}

TEST_F(SecurityTest, AFloodOfRefusalsWritesAFewLinesWithTheirTrueCount) {
    auto connection = OpenConnection();
    sv::Envelope signIn;
    signIn.mutable_sign_in_guest();
    ASSERT_EQ(sv::OK, Ask(*connection, signIn).return_code());
    constexpr int kReads = 2000;
    int answered = 0;
    sv::Envelope read;
    read.mutable_read_document()->set_path("User/someoneelse");
    // All the reads are queued before the connection is serviced again, so they reach the host as
    // a burst.
    for (int i = 0; i < kReads; ++i) {
        connection->Request(read, [&](const sv::Response& response) {
            answered += response.return_code() == sv::NOT_PERMITTED ? 1 : 0;
        });
    }
    // And as many envelopes whose string is not UTF-8, which libprotobuf itself complains of.
    std::string broken = read.SerializeAsString();
    // The path is the only field set, so the last byte serialized is its last letter. Replacing it
    // keeps every length right and spoils only the UTF-8, since 0xff occurs in no valid text.
    broken[broken.size() - 1] = '\xff';
    for (int i = 0; i < kReads; ++i) {
        connection->SendSealedBytes(broken);
    }
    const std::string key = "Host: document read refused (-6) from 127.0.0.1";
    ASSERT_TRUE(PumpUntil(
        [&] {
            connection->Service();
            // The total must come to exactly 2000: each refusal is counted once, on a line of its
            // own or within a summary.
            return answered == kReads && SummedLines(log, "document read refused (-6)", key).total == kReads;
        },
        {}));
    const SummedLines reads(log, "document read refused (-6)", key);
    // Lines and summaries together are what the log really grew by: at most 10 entries for 2000
    // refusals.
    EXPECT_LE(reads.lines + reads.summaries, 10u);
    // Its own lines go through the host's log, summed too.
    ASSERT_TRUE(PumpUntil(
        [&] {
            connection->Service();
            return CountLines(log, "envelope refused (-2)") > 0 && CountLines(log, "Protobuf: ") > 0;
        },
        {}));
    Settle({});
    EXPECT_LE(CountLines(log, "Protobuf: "), 10u);
    EXPECT_LE(CountLines(log, "envelope refused (-2)"), 10u);
}

// Text a client chose, with a line of its own in it: every entry of the log stays one line.
TEST_F(SecurityTest, ANewlineInAnyClientStringStartsNoLogLine) {
    // The text after the newline imitates the host's own sign-in line, so an unescaped newline
    // would make it look like a real entry.
    const std::string forged = "x\nHost: connection 1 (127.0.0.1:1) signed in as FORGED\r";
    auto connection = OpenConnection();
    std::vector<sv::Envelope> requests(5);
    requests[0].mutable_read_document()->set_path("User/" + forged);
    requests[1].mutable_authenticate()->set_user_id(forged);
    requests[2].mutable_games_authenticate()->set_player_id(forged);
    requests[2].mutable_games_authenticate()->set_player_secret(std::string(32, 's'));
    requests[2].mutable_games_authenticate()->set_display_name(forged);
    requests[3].mutable_sign_in_guest();
    requests[4].mutable_relay_connect()->set_app_id(forged);
    requests[4].mutable_relay_connect()->set_region(forged);
    // Sent in order on one connection, so the plain guest sign-in comes before the relay request.
    // What each answer says does not matter here, only what it leaves in the log.
    for (const sv::Envelope& request : requests) {
        Ask(*connection, request);
    }
    sv::Envelope create;
    create.mutable_create_room()->set_room_name(forged);
    Ask(*connection, create);
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(std::string::npos, entry.message.find_first_of("\n\r")) << entry.message;
        // rfind from position 0 matches only at the very start, so this fails for an entry that
        // begins with the forged line but allows the text further in.
        EXPECT_NE(0u, entry.message.rfind("Host: connection 1 (127.0.0.1:1)", 0)) << entry.message;
    }
    // The texts were logged, as escapes.
    EXPECT_GE(CountLines(log, "FORGED"), 2u);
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
    // The marker is 11 characters long, so the secret starts 11 after the place where it is found,
    // and 64 characters are taken.
    const std::string playerSecret = secret.substr(secret.find("\"secret\": \"") + 11, 64);
    for (const std::string& hidden :
         {credential, idToken, guest->auth->sessionToken(), google.sessionToken(), playerSecret}) {
        // A value that was never obtained would make its absence from the log prove nothing.
        ASSERT_FALSE(hidden.empty());
        EXPECT_EQ(0u, CountLines(log, hidden));
    }
}

}  // namespace
