/*
 * Sends player operations and document writes to a host whose clock the test moves. Guest,
 * SameAccount and ClientOf give a signed-in Client, whose device id goes into the envelopes that
 * OperationOf and WriteOf build. Operate and WriteUser wait for one answer, while Race has two
 * requests under way together. Stored, Record and SetUserData go past the host, straight to its
 * document store.
 */
#include "EconomyFixture.h"

#include <optional>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/services/DocProto.h"

namespace sv = sparkduel::services;

void EconomyFixture::SetUp() {
    m_pTables = std::make_unique<TableManager>();
    ASSERT_TRUE(m_pTables->Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::ENG));
    // Must be set before the base SetUp, which starts the host with this clock. The lambda reads
    // the atomic at every call, so a later SetClock or AdvanceClock takes effect without a
    // restart.
    hostClock = [this] { return m_nNowMillis.load(); };
    ServicesFixture::SetUp();
}

EconomyFixture::Client EconomyFixture::Guest(bool create) {
    Client client;
    client.connection = OpenConnection();
    sv::Envelope signIn;
    // Calling the mutable accessor is enough to mark the guest sign-in as present; the message
    // needs no fields.
    signIn.mutable_sign_in_guest();
    const sv::Response answer = Ask(*client.connection, signIn);
    EXPECT_EQ(sv::OK, answer.return_code()) << answer.debug_message();
    client.uid = answer.account().account_id();
    client.sessionToken = answer.account().session_token();
    if (create) {
        CreatePlayer(client);
    }
    return client;
}

EconomyFixture::Client EconomyFixture::SameAccount(const Client& client) {
    Client other;
    other.connection = OpenConnection();
    other.uid = client.uid;
    other.sessionToken = client.sessionToken;
    // The device id is copied, so the host sees both connections as one device. A test that wants
    // a second device changes it on the returned client.
    other.deviceId = client.deviceId;
    sv::Envelope authenticate;
    authenticate.mutable_authenticate()->set_session_token(client.sessionToken);
    authenticate.mutable_authenticate()->set_user_id(client.uid);
    const sv::Response answer = Ask(*other.connection, authenticate);
    EXPECT_EQ(sv::OK, answer.return_code()) << answer.debug_message();
    return other;
}

EconomyFixture::Client EconomyFixture::ClientOf(Player& player, bool create) {
    // Holds no connection: it only lends the uid and token to SameAccount, and its device id stays
    // the default "device-1".
    Client signedIn;
    signedIn.uid = player.accountId();
    signedIn.sessionToken = player.auth->sessionToken();
    Client client = SameAccount(signedIn);
    if (create) {
        CreatePlayer(client);
    }
    return client;
}

void EconomyFixture::CreatePlayer(Client& client) {
    sv::PlayerOperation op;
    op.mutable_create_player();
    const sv::Response created = Operate(client, op);
    EXPECT_EQ(sv::OK, created.return_code()) << created.debug_message();
}

sv::Envelope EconomyFixture::OperationOf(const Client& client, sv::PlayerOperation op) {
    // Replaces whatever device id the operation held. `op` is a copy, so the caller can send the
    // same operation from several clients.
    op.set_device_id(client.deviceId);
    sv::Envelope envelope;
    *envelope.mutable_player_operation() = std::move(op);
    return envelope;
}

sv::Envelope EconomyFixture::WriteOf(const Client& client, const DocMap& fields) {
    sv::Envelope envelope;
    sv::WriteDocument* write = envelope.mutable_write_document();
    write->set_path(client.UserPath());
    write->set_merge(true);
    write->set_device_id(client.deviceId);
    DocProto::Write(fields, write->mutable_data());
    return envelope;
}

sv::Response EconomyFixture::Operate(Client& client, const sv::PlayerOperation& op) {
    return Ask(*client.connection, OperationOf(client, op));
}

sv::Response EconomyFixture::WriteUser(Client& client, const DocMap& fields) {
    return Ask(*client.connection, WriteOf(client, fields));
}

std::pair<sv::Response, sv::Response> EconomyFixture::Race(Client& first, const sv::Envelope& firstRequest,
                                                           Client& second,
                                                           const sv::Envelope& secondRequest) {
    std::optional<sv::Response> a;
    std::optional<sv::Response> b;
    first.connection->Request(firstRequest, [&](const sv::Response& r) { a = r; });
    second.connection->Request(secondRequest, [&](const sv::Response& r) { b = r; });
    // The player list is empty because these connections belong to no Player. The condition itself
    // services both in each round, and holds only once both answers are in.
    EXPECT_TRUE(PumpUntil(
        [&] {
            first.connection->Service();
            second.connection->Service();
            return a && b;
        },
        {}));
    return {a.value_or(sv::Response()), b.value_or(sv::Response())};
}

DocMap EconomyFixture::Stored(const Client& client) {
    // A missing document and an empty one both come back as an empty map.
    return StoredDocument(client.UserPath()).value_or(DocMap());
}

PlayerRecord EconomyFixture::Record(const Client& client) {
    std::vector<std::string> repairs;
    PlayerRecord record = PlayerRecord::Read(Stored(client), tables(), &repairs);
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(repairs.empty()) << repairs.front();
    return record;
}

void EconomyFixture::SetUserData(const Client& client, const DocMap& fields) {
    StoreDocument(client.UserPath(), DocMap{{"UserData", fields}});
}
