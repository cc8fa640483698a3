// Documents through a real host on loopback, as the game's document client uses them: what an
// account may reach, merged writes, watches, the host's time, and requests the host refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "ServicesFixture.h"
#include "TestDatabase.h"
#include "platform/services/DocProto.h"
#include "platform/services/DocumentClient.h"
#include "platform/services/ServiceConnection.h"

namespace sv = sparkduel::services;

namespace {

class DocsNetworkTest : public ServicesFixture {
protected:
    // A signed-in guest and its document client.
    struct Account {
        // Declared before the document client, which is built on this player's auth object.
        // Members are destroyed in reverse order, so the client goes first and never outlives what
        // it uses.
        std::unique_ptr<Player> player;
        std::unique_ptr<DocumentClient> docs;
        std::string Id() const { return player->accountId(); }
        // Both halves have to be driven: the player's own connections and the document client. The
        // helpers below call this while they wait, since an answer is only taken in when the
        // client is serviced.
        void Service() {
            player->Service();
            docs->Service();
        }
    };

    // The account is returned by value, yet the auth object the document client was given stays
    // where it is, because moving a unique_ptr does not move what it points to.
    Account Guest(const std::string& name) {
        Account account{SignedIn(name), nullptr};
        account.docs = std::make_unique<DocumentClient>(*account.player->auth, Endpoint());
        return account;
    }
    // Turns the asynchronous read into a plain call: the request is started, then the account is
    // serviced until its task has a result.
    DocReadResult Read(Account& a, const std::string& path) {
        return AwaitTask(a.docs->Read(path), [&] { a.Service(); });
    }
    DocWriteResult Write(Account& a, const std::string& path, const DocMap& fields) {
        return AwaitTask(a.docs->Write(path, fields), [&] { a.Service(); });
    }
};

enum class Op { Read, Write };

// The path is a function because the account ids are known only once the test has signed both
// accounts in. The table's lambdas capture nothing, so they convert to a plain function pointer.
struct AccessCase {
    const char* name;
    Op op;
    // The path, from the asking account's id and another account's.
    std::string (*path)(const std::string& own, const std::string& other);
    int32_t code;
};

// GoogleTest finds this by its name and prints the case's name when a test fails; otherwise it
// would show the raw bytes of the struct.
void PrintTo(const AccessCase& c, std::ostream* os) {
    *os << c.name;
}

class DocsAccessTest : public DocsNetworkTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(DocsAccessTest, AnAccountReachesOnlyItsOwnDocumentsAndReadsTheGate) {
    Account own = Guest("own");
    Account other = Guest("other");
    const std::string path = GetParam().path(own.Id(), other.Id());
    // The other account's documents exist, so a refusal is not an absent document.
    StoreDocument("User/" + other.Id(), {{"Secret", 1}});
    // The owner writes its device document through its own client. The player document above is
    // put in the store directly, because a client's write does not create one, as the WriteOwnUser
    // case shows.
    ASSERT_TRUE(Write(other, "User/" + other.Id() + "DeviceID", {{"Secret", 1}}).ok);

    int32_t code = 0;
    if (GetParam().op == Op::Read) {
        const DocReadResult read = Read(own, path);
        code = read.code;
        EXPECT_EQ(code == sv::OK, read.ok) << read.error;
        // Holds for the permitted reads too: the field was put only in the other account's
        // documents, so finding it in any answer means that data crossed accounts.
        EXPECT_EQ(nullptr, read.data.Find("Secret"));
    } else {
        // No other write in this test uses this field name, so finding it later shows that a
        // refused write took effect after all.
        const DocWriteResult write = Write(own, path, {{"Probe", 1}});
        code = write.code;
        EXPECT_EQ(code == sv::OK, write.ok) << write.error;
    }
    EXPECT_EQ(GetParam().code, code);
    // A refused write changed nothing the owner or the gate reader sees.
    if (GetParam().op == Op::Write && code != sv::OK) {
        // Read by the other account, which may reach all three documents. The asking account would
        // be refused the first two, and so could not show whether they had changed.
        for (const std::string& p :
             {"User/" + other.Id(), "User/" + other.Id() + "DeviceID", std::string("1.Login/Data")}) {
            EXPECT_EQ(nullptr, Read(other, p).data.Find("Probe")) << p;
        }
    }
}

// In the lambdas o is the asking account and t the other. A well-formed path out of the account's
// reach is NOT_PERMITTED, while a path of the wrong shape, with a step upwards or a third part, is
// INVALID_OPERATION whoever asks.
INSTANTIATE_TEST_SUITE_P(
    Paths, DocsAccessTest,
    ::testing::Values(
        AccessCase{"ReadOwnUser", Op::Read,
                   [](const std::string& o, const std::string&) { return "User/" + o; }, sv::OK},
        // Allowed through to the economy, which makes no player document by a write.
        AccessCase{"WriteOwnUser", Op::Write,
                   [](const std::string& o, const std::string&) { return "User/" + o; },
                   sv::NOT_ALLOWED_IN_STATE},
        AccessCase{"ReadOwnDevice", Op::Read,
                   [](const std::string& o, const std::string&) { return "User/" + o + "DeviceID"; }, sv::OK},
        AccessCase{"WriteOwnDevice", Op::Write,
                   [](const std::string& o, const std::string&) { return "User/" + o + "DeviceID"; }, sv::OK},
        AccessCase{"ReadGate", Op::Read,
                   [](const std::string&, const std::string&) { return std::string("1.Login/Data"); },
                   sv::OK},
        AccessCase{"WriteGate", Op::Write,
                   [](const std::string&, const std::string&) { return std::string("1.Login/Data"); },
                   sv::NOT_PERMITTED},
        AccessCase{"ReadOtherUser", Op::Read,
                   [](const std::string&, const std::string& t) { return "User/" + t; }, sv::NOT_PERMITTED},
        AccessCase{"WriteOtherUser", Op::Write,
                   [](const std::string&, const std::string& t) { return "User/" + t; }, sv::NOT_PERMITTED},
        AccessCase{"ReadOtherDevice", Op::Read,
                   [](const std::string&, const std::string& t) { return "User/" + t + "DeviceID"; },
                   sv::NOT_PERMITTED},
        AccessCase{"WriteOtherDevice", Op::Write,
                   [](const std::string&, const std::string& t) { return "User/" + t + "DeviceID"; },
                   sv::NOT_PERMITTED},
        AccessCase{"ReadAnotherCollection", Op::Read,
                   [](const std::string& o, const std::string&) { return "Users/" + o; }, sv::NOT_PERMITTED},
        AccessCase{"WriteUpAndOut", Op::Write,
                   [](const std::string&, const std::string&) { return std::string("User/../x"); },
                   sv::INVALID_OPERATION},
        AccessCase{"ReadBelowOwnUser", Op::Read,
                   [](const std::string& o, const std::string&) { return "User/" + o + "/x"; },
                   sv::INVALID_OPERATION}),
    [](const ::testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

TEST_F(DocsNetworkTest, BeforeSignInTheGateIsReadAndNothingElse) {
    // This auth client is never signed in, so the document client's requests reach the host
    // without an account.
    AuthClient auth(Endpoint(), Dir() / "nobody.credential");
    DocumentClient docs(auth, Endpoint());
    auto service = [&] { docs.Service(); };
    const DocReadResult gate = AwaitTask(docs.Read("1.Login/Data"), service);
    ASSERT_TRUE(gate.ok && gate.exists) << gate.error;
    EXPECT_NE(nullptr, gate.data.Find("Google"));
    // This is the device document's path with no account id in it. The answer is about the missing
    // sign-in and not about permission, so a client can tell the two apart.
    EXPECT_EQ(sv::NOT_ALLOWED_IN_STATE, AwaitTask(docs.Read("User/DeviceID"), service).code);
    EXPECT_FALSE(AwaitTask(docs.Write("1.Login/Data", {{"Google", "0.0.1"}}), service).ok);
}

// On the device document, which holds what a client writes there as it is.
TEST_F(DocsNetworkTest, WritingOneCardsEntryKeepsTheOthers) {
    Account a = Guest("a");
    const std::string path = "User/" + a.Id() + "DeviceID";
    ASSERT_TRUE(
        Write(a, path,
              {{"Card", DocMap{{"1", DocMap{{"Level", 1}, {"Count", 2}}}, {"2", DocMap{{"Level", 1}}}}},
               {"Gold", 10}})
            .ok);
    // The merge goes down to the single field: card 2's Level turns from 1 into 3, while card 1
    // and Gold stay. A merge of the top level alone would replace the whole Card map and lose card
    // 1.
    ASSERT_TRUE(Write(a, path, {{"Card", DocMap{{"2", DocMap{{"Level", 3}}}}}}).ok);
    const DocReadResult read = Read(a, path);
    ASSERT_TRUE(read.ok && read.exists) << read.error;
    const DocMap expected{
        {"Card", DocMap{{"1", DocMap{{"Level", 1}, {"Count", 2}}}, {"2", DocMap{{"Level", 3}}}}},
        {"Gold", 10}};
    EXPECT_EQ(expected, read.data);
}

TEST_F(DocsNetworkTest, AMissingDocumentReadsAsAbsentAndTypesComeBackAsWritten) {
    Account a = Guest("a");
    // A new guest has no player document yet. Its absence is a successful read with exists false,
    // so callers must check both flags before they use the data.
    const DocReadResult missing = Read(a, "User/" + a.Id());
    EXPECT_TRUE(missing.ok) << missing.error;
    EXPECT_FALSE(missing.exists);
    // Values that are easily lost on the way: an integer wider than 32 bits, a whole number that
    // must stay a double, a letter of two bytes in UTF-8, and an empty list and map that must not
    // vanish.
    const DocMap typed{{"Null", nullptr},  {"Bool", true},    {"Int", int64_t{1} << 40},
                       {"Double", 1.0},    {"Text", "héllo"}, {"List", DocArray{1, "two", DocArray{}}},
                       {"Empty", DocMap{}}};
    ASSERT_TRUE(Write(a, "User/" + a.Id() + "DeviceID", typed).ok);
    EXPECT_EQ(typed, Read(a, "User/" + a.Id() + "DeviceID").data);
}

// The same host with its documents in each back end.
class DocsBackendTest : public DocsNetworkTest, public ::testing::WithParamInterface<Backend> {
protected:
    // The database is made and its URL set before the base SetUp runs, since the host takes its
    // options when it starts. Setting them afterwards would leave it on the default store.
    void SetUp() override {
        const std::string error = m_database.Make(GetParam());
        ASSERT_EQ(error, "");
        hostOptions.dbUrl = m_database.location().dbUrl;
        DocsNetworkTest::SetUp();
    }

private:
    TestDatabase m_database;  // dropped once the host has stopped (TearDown)
};

TEST_P(DocsBackendTest, ADocumentGrownPastItsBoundOrPastOnePacketIsRefusedAsTooLarge) {
    Account a = Guest("a");
    const std::string path = "User/" + a.Id() + "DeviceID";
    const std::string blob(60000, 'b');  // each write fits one packet; together they outgrow a document
    DocWriteResult refused;
    int written = 0;
    // Seventeen blobs come to 1,020,000 bytes and still fit; the eighteenth would make 1,080,000,
    // past the 1,048,576 allowed. The limit of 40 only keeps the loop from running on if no
    // refusal comes, which the assertion after it checks.
    for (; written < 40; ++written) {
        refused = Write(a, path, {{"Blob" + std::to_string(written), blob}});
        if (!refused.ok) {
            break;
        }
    }
    ASSERT_LT(written, 40);
    EXPECT_EQ(sv::FIELD_TOO_LARGE, refused.code) << refused.error;
    EXPECT_THAT(refused.error, ::testing::ContainsRegex("would be [0-9]+ bytes, more than the 1048576"));
    // The refused write left the document as it was: one more field that fits is taken.
    EXPECT_TRUE(Write(a, path, {{"Gold", 1}}).ok);
    // Kept, but more than one answer carries: the read is answered with why.
    const DocReadResult big = Read(a, path);
    EXPECT_EQ(sv::FIELD_TOO_LARGE, big.code) << big.error;
    // The read that was too large must cost only its own answer: the same connection goes on and a
    // small document still comes through.
    const DocReadResult gate = Read(a, "1.Login/Data");
    EXPECT_TRUE(gate.ok && gate.exists) << gate.error;
}

DOC_STORE_BACKENDS(DocsBackendTest);

TEST_F(DocsNetworkTest, AWatchDeliversTheSnapshotThenEachChange) {
    Account a = Guest("a");
    const std::string path = "User/" + a.Id() + "DeviceID";
    std::vector<DocReadResult> seen;
    a.docs->Watch(path, [&](const DocReadResult& r) { seen.push_back(r); });
    // The first snapshot is awaited before anything is written. Otherwise it could already hold
    // Level, and the document would not be seen as absent.
    ASSERT_TRUE(PumpUntil(
        [&] {
            a.Service();
            return !seen.empty();
        },
        {}));
    EXPECT_TRUE(seen[0].ok);
    EXPECT_FALSE(seen[0].exists);
    ASSERT_TRUE(Write(a, path, {{"Level", 1}}).ok);
    ASSERT_TRUE(Write(a, path, {{"Gold", 5}}).ok);
    ASSERT_TRUE(PumpUntil(
        [&] {
            a.Service();
            return seen.size() >= 3;
        },
        {}));
    // Each delivery carries the whole merged document and not just the change, so the second one
    // still has Level beside Gold.
    EXPECT_EQ((DocMap{{"Level", 1}}), seen[1].data);
    EXPECT_EQ((DocMap{{"Level", 1}, {"Gold", 5}}), seen[2].data);
}

TEST_F(DocsNetworkTest, AWatchLostWithTheConnectionIsAskedAgainWhenItIsMadeAgain) {
    Account a = Guest("a");
    const std::string path = "User/" + a.Id() + "DeviceID";
    std::vector<DocReadResult> seen;
    a.docs->Watch(path, [&](const DocReadResult& r) { seen.push_back(r); });
    ASSERT_TRUE(PumpUntil(
        [&] {
            a.Service();
            return !seen.empty();
        },
        {}));
    RestartHost();
    // The client hears of the shutdown; its next request makes the connection again.
    Settle({a.player.get()});
    // Settle services only the player, so the document client is serviced here by itself to notice
    // the lost connection before the next request.
    a.docs->Service();
    ASSERT_TRUE(Write(a, path, {{"Level", 1}}).ok);
    ASSERT_TRUE(PumpUntil(
        [&] {
            a.Service();
            // Looks at the latest delivery and not at a fixed index, because the renewed watch may
            // first report the document as absent and so add an entry of its own.
            return !seen.empty() && seen.back().exists;
        },
        {}));
    EXPECT_EQ((DocMap{{"Level", 1}}), seen.back().data);
}

TEST_F(DocsNetworkTest, AWatchOfAnotherAccountsDocumentIsRefusedAndEnds) {
    Account a = Guest("a");
    Account b = Guest("b");
    std::vector<DocReadResult> seen;
    a.docs->Watch("User/" + b.Id(), [&](const DocReadResult& r) { seen.push_back(r); });
    ASSERT_TRUE(PumpUntil(
        [&] {
            a.Service();
            return !seen.empty();
        },
        {}));
    // Changed after the refusal, so a watch that was still alive would have something to deliver.
    // The servicing that follows gives it the chance, and the count must stay at one.
    StoreDocument("User/" + b.Id(), {{"Level", 1}});
    Settle({a.player.get()});
    a.docs->Service();
    ASSERT_EQ(1u, seen.size());
    EXPECT_FALSE(seen[0].ok);
    EXPECT_EQ(sv::NOT_PERMITTED, seen[0].code);
}

TEST_F(DocsNetworkTest, TheClientsClockFollowsTheHosts) {
    // This is 259,200,000 milliseconds. The five seconds allowed below are tiny beside it, so a
    // client that still went by its own clock could not pass.
    constexpr int64_t kAhead = 3LL * 24 * 3600 * 1000;  // the host runs three days ahead
    hostClock = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count() +
               kAhead;
    };
    // The host that SetUp started already runs on the ordinary clock; the new one takes effect
    // with the restart. The guest signs in afterwards, so its session belongs to the new host.
    RestartHost();
    Account a = Guest("a");
    EXPECT_FALSE(a.docs->hasHostTime());
    ASSERT_TRUE(AwaitTask(a.docs->SyncTime(), [&] { a.Service(); }));
    const auto ahead = std::chrono::duration_cast<std::chrono::milliseconds>(
        a.docs->Now() - std::chrono::system_clock::now());
    EXPECT_NEAR(kAhead, ahead.count(), 5000);
}

// A raw connection of a signed-in account, to send what the document client never would.
class RawRequestTest : public DocsNetworkTest {};

TEST_F(RawRequestTest, MalformedAndOversizedRequestsAreRefusedAndTheHostGoesOn) {
    Account a = Guest("a");
    // A second connection beside the account's own. It has to authenticate itself with the same
    // session token, or the requests below would be refused for lack of a sign-in and not for
    // their content.
    ServiceConnection raw("Test", Endpoint());
    sv::Envelope authenticate;
    authenticate.mutable_authenticate()->set_session_token(a.player->auth->sessionToken());
    authenticate.mutable_authenticate()->set_user_id(a.Id());
    ASSERT_EQ(sv::OK, Ask(raw, authenticate).return_code());

    sv::Envelope longPath;
    longPath.mutable_read_document()->set_path("User/" + std::string(4000, 'x'));
    EXPECT_EQ(sv::FIELD_TOO_LARGE, Ask(raw, longPath).return_code());

    sv::Envelope deep;
    deep.mutable_write_document()->set_path("User/" + a.Id());
    deep.mutable_write_document()->set_merge(true);
    sv::MapValue* map = deep.mutable_write_document()->mutable_data();
    // Each pass adds one field and steps into that field's map, so the maps lie 30 deep. The path
    // is the account's own and merge is set, which leaves the depth as the reason for the refusal.
    for (int i = 0; i < 30; ++i) {
        sv::MapValue::Field* field = map->add_fields();
        field->set_key("In");
        map = field->mutable_value()->mutable_map_value();
    }
    EXPECT_EQ(sv::INVALID_OPERATION, Ask(raw, deep).return_code());

    sv::Envelope replace;
    // The merge flag is left unset, and an unset proto3 bool is false, so this asks to replace the
    // whole document.
    replace.mutable_write_document()->set_path("User/" + a.Id());
    DocProto::Write({{"Level", 1}}, replace.mutable_write_document()->mutable_data());
    EXPECT_EQ(sv::INVALID_OPERATION, Ask(raw, replace).return_code());

    // The host serves on, and wrote none of it.
    const DocReadResult read = Read(a, "User/" + a.Id());
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_FALSE(read.exists);
}

}  // namespace
