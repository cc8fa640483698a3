// The host's document module over a store whose answers the test releases: what reaches the store,
// when answers leave, and what a watch sends.
#include <gtest/gtest.h>

#include <deque>
#include <limits>

#include "platform/services/DocProto.h"
#include "server/docs/DocService.h"

namespace sv = sparkduel::services;

namespace {

constexpr const char* kUid = "aB3dE6gH9jK2mN5pQ8sT1vW4yZ7b";

// Holds every operation until the test lets the store answer it.
class HeldStore : public DocumentStore {
public:
    // Answers wait here in the order they were asked for. A test can therefore look at the outbox
    // before the store has completed anything.
    std::deque<std::function<void()>> held;
    std::map<WatchId, ReadDone> watchers;
    // Records each read, write, replace and watch that reaches the store, even if it is never
    // answered. Refusal tests check that it stays empty.
    std::vector<std::string> asked;
    // Copied into an operation when it is asked for and not when it is released, so a test must
    // set it before making the request.
    DocStatus answer;  // what reads and writes are answered with

    void Read(const DocPath& path, ReadDone done) override {
        asked.push_back("read " + path.ToString());
        held.push_back([done, status = answer] { done(DocSnapshot{status, {}}); });
    }
    void Write(const DocPath& path, DocMap, WriteDone done) override {
        asked.push_back("write " + path.ToString());
        held.push_back([done, status = answer] { done(status); });
    }
    // Only recorded: the callback is dropped, so a replace would never be answered. The module is
    // expected not to ask for one.
    void Replace(const DocPath& path, DocMap, WriteDone) override {
        asked.push_back("replace " + path.ToString());
    }
    // The watcher is registered at once, but its first snapshot, of an absent document, is held
    // like any other answer. A change can reach the watcher only through Change.
    WatchId Watch(const DocPath& path, ReadDone changed) override {
        asked.push_back("watch " + path.ToString());
        const WatchId id = m_next++;
        watchers[id] = changed;
        held.push_back([changed] { changed(DocSnapshot{}); });
        return id;
    }
    void Unwatch(WatchId id) override { watchers.erase(id); }
    int Poll(std::chrono::milliseconds) override { return 0; }
    size_t Pending() const override { return held.size(); }

    // Each answer is taken off the queue before it is called, so a callback may ask the store for
    // more; what it adds is answered in the same loop.
    void AnswerAll() {
        while (!held.empty()) {
            auto next = std::move(held.front());
            held.pop_front();
            next();
        }
    }
    // Every watcher hears of a new state {"Level": level}.
    void Change(int64_t level) {
        // Goes over a copy, because a callback may end its watch, and erasing from the map being
        // walked would invalidate the iterator.
        auto copy = watchers;
        for (auto& [id, changed] : copy) {
            changed(DocSnapshot{{}, DocMap{{"Level", level}}});
        }
    }

private:
    WatchId m_next = 1;
};

// Late answers and watch events go into one list, so a test can check their order as well as their
// content. An entry fills either the response or the event and leaves the other empty.
class SentBox : public DocService::Outbox {
public:
    struct Sent {
        uint64_t connection;
        uint32_t requestId;  // 0 for an event
        sv::Response response;
        sv::Envelope event;
    };
    std::vector<Sent> sent;

    void AnswerLater(uint64_t connection, uint32_t requestId, const sv::Response& response,
                     const char*) override {
        sent.push_back({connection, requestId, response, {}});
    }
    void Deliver(uint64_t connection, const sv::Envelope& envelope) override {
        sent.push_back({connection, 0, {}, envelope});
    }
};

// What the document module hands on to the economy instead of the store.
class HandedOn : public DocService::PlayerWrites {
public:
    struct Write {
        uint64_t connection;
        uint32_t requestId;
        DocMap fields;
        std::string deviceId;
    };
    std::vector<Write> writes;

    // Returning no response tells the module that the answer will come later. Here none ever does,
    // so a test sees only what was handed over.
    std::optional<sv::Response> WritePlayer(const ClientSession& session, uint32_t requestId, DocMap fields,
                                            const std::string& deviceId) override {
        writes.push_back({session.id, requestId, std::move(fields), deviceId});
        return std::nullopt;
    }
};

// Merge is set because the module refuses a replacement; a test that wants that refusal clears the
// flag again.
sv::Envelope WriteOf(const std::string& path, const DocMap& fields) {
    sv::Envelope envelope;
    envelope.mutable_write_document()->set_path(path);
    envelope.mutable_write_document()->set_merge(true);
    DocProto::Write(fields, envelope.mutable_write_document()->mutable_data());
    return envelope;
}
sv::Envelope ReadOf(const std::string& path) {
    sv::Envelope envelope;
    envelope.mutable_read_document()->set_path(path);
    return envelope;
}
sv::Envelope WatchOf(const std::string& path, uint32_t watchId) {
    sv::Envelope envelope;
    envelope.mutable_watch_document()->set_path(path);
    envelope.mutable_watch_document()->set_watch_id(watchId);
    return envelope;
}

class DocServiceTest : public ::testing::Test {
protected:
    // The service is given references to these three, so they are declared before it: they exist
    // when it is built and are destroyed after it.
    HeldStore store;
    SentBox outbox;
    HandedOn handedOn;
    DocService service{store, outbox, handedOn};
    ClientSession session{7, "127.0.0.1:4000", kUid, "session-1"};

    // A value is an answer given at once, in this file a refusal. An empty optional means that the
    // request was passed on and any answer comes later through the outbox. The envelope is taken
    // by value so the id can be set on a copy.
    std::optional<sv::Response> Ask(sv::Envelope envelope, uint32_t requestId = 1) {
        envelope.set_request_id(requestId);
        return service.Handle(session, envelope);
    }
};

TEST_F(DocServiceTest, AWriteIsAnsweredOnlyWhenTheStoreHasCompletedIt) {
    // Uses the device document because a write of the player document would go to the economy and
    // never reach the store.
    EXPECT_FALSE(Ask(WriteOf(std::string("User/") + kUid + "DeviceID", {{"Level", 2}}), 5));
    EXPECT_TRUE(outbox.sent.empty());
    store.AnswerAll();
    ASSERT_EQ(1u, outbox.sent.size());
    EXPECT_EQ(5u, outbox.sent[0].requestId);
    EXPECT_EQ(sv::OK, outbox.sent[0].response.return_code());
}

// A document the client grew past its bound is the client's to change; any other failure of the
// store is the host's.
TEST_F(DocServiceTest, AStoreFailureIsAnsweredAsTheKindItIs) {
    const std::string path = std::string("User/") + kUid;
    const std::string device = path + "DeviceID";
    struct Case {
        const char* name;
        sv::Envelope request;
        DocStatus status;
        sv::ReturnCode code;
    };
    // OverBound marks the failure as one of size, and only that becomes FIELD_TOO_LARGE. The plain
    // statuses hold just a text and become INTERNAL_ERROR for a write and a read alike.
    const Case cases[] = {
        {"write over the bound", WriteOf(device, {{"Level", 2}}),
         DocStatus::OverBound(
             "the document would be 1048600 bytes, more than the 1048576 a document may hold"),
         sv::FIELD_TOO_LARGE},
        {"write the database failed", WriteOf(device, {{"Level", 2}}), DocStatus{"disk I/O error"},
         sv::INTERNAL_ERROR},
        {"read of a damaged document", ReadOf(path), DocStatus{"User/x: the stored document is damaged"},
         sv::INTERNAL_ERROR},
    };
    for (const Case& c : cases) {
        outbox.sent.clear();
        // Set before the request, since the held store copies the status as soon as it is asked.
        store.answer = c.status;
        EXPECT_FALSE(Ask(c.request)) << c.name;
        store.AnswerAll();
        ASSERT_EQ(1u, outbox.sent.size()) << c.name;
        EXPECT_EQ(c.code, outbox.sent[0].response.return_code()) << c.name;
        // The store's own text is passed on unchanged, whichever code goes with it.
        EXPECT_EQ(c.status.error, outbox.sent[0].response.debug_message()) << c.name;
    }
}

// The economy holds a write of the player's own document to what a player may choose; only a
// well-formed one reaches it, and never the store straight.
TEST_F(DocServiceTest, AWriteOfTheAccountsOwnPlayerDocumentIsHandedOnWithItsDevice) {
    sv::Envelope write = WriteOf(std::string("User/") + kUid, {{"UserData", DocMap{{"CardDeckId", 2}}}});
    write.mutable_write_document()->set_device_id("phone");
    EXPECT_FALSE(Ask(write, 8));
    // Nothing is released here because nothing was held: the write went past the store entirely,
    // with its request id, fields and device kept for the economy.
    EXPECT_TRUE(store.asked.empty());
    ASSERT_EQ(1u, handedOn.writes.size());
    EXPECT_EQ(session.id, handedOn.writes[0].connection);
    EXPECT_EQ(8u, handedOn.writes[0].requestId);
    EXPECT_EQ((DocMap{{"UserData", DocMap{{"CardDeckId", 2}}}}), handedOn.writes[0].fields);
    EXPECT_EQ("phone", handedOn.writes[0].deviceId);
}

TEST_F(DocServiceTest, AWatchAnswersTheSnapshotThenSendsChangesUntilTheConnectionIsForgotten) {
    // The watch id 3 and the request id 9 differ on purpose: the first snapshot answers the
    // request by its id, while later changes carry the watch id.
    EXPECT_FALSE(Ask(WatchOf(std::string("User/") + kUid, 3), 9));
    store.AnswerAll();
    store.Change(4);
    ASSERT_EQ(2u, outbox.sent.size());
    EXPECT_EQ(9u, outbox.sent[0].requestId);
    EXPECT_FALSE(outbox.sent[0].response.document().exists());
    const sv::DocumentChanged& changed = outbox.sent[1].event.event().document_changed();
    EXPECT_EQ(3u, changed.watch_id());
    EXPECT_TRUE(changed.snapshot().exists());
    EXPECT_EQ(4, changed.snapshot().data().fields(0).value().int_value());

    // Forgetting the connection must end its watch in the store too. The change after it then
    // finds no watcher, and the outbox stays at two entries.
    service.Forget(session.id);
    EXPECT_TRUE(store.watchers.empty());
    store.Change(5);
    EXPECT_EQ(2u, outbox.sent.size());
}

TEST_F(DocServiceTest, AWatchIdIsTakenOnceAndAConnectionsWatchesAreBounded) {
    EXPECT_FALSE(Ask(WatchOf(std::string("User/") + kUid, 1)));
    // Refused although the store has not answered the first watch yet: an id is taken from the
    // moment it is asked for.
    EXPECT_EQ(sv::INVALID_OPERATION, Ask(WatchOf(std::string("User/") + kUid, 1))->return_code());
    // Id 1 already holds a place and its refused repeat took none, so ids from 2 up to the bound
    // fill the connection exactly. The next new id is then one too many.
    for (uint32_t id = 2; id <= DocService::kWatchesPerConnection; ++id) {
        EXPECT_FALSE(Ask(WatchOf(std::string("User/") + kUid, id)));
    }
    EXPECT_EQ(sv::FIELD_TOO_LARGE, Ask(WatchOf(std::string("User/") + kUid, 99))->return_code());
}

struct RefusedCase {
    const char* name;
    // A function and not a ready envelope, so the request is built when the test runs and not
    // while the cases are being registered at start-up.
    std::function<sv::Envelope()> make;
    sv::ReturnCode code;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// `depth` maps inside one another.
sv::Envelope Nested(int depth) {
    // This is the first map and each pass wraps one more around it, so depth 21 takes 20 passes
    // and gives 21 maps, counting the outermost one that holds the document's fields.
    DocMap inner{{"Level", 1}};
    for (int i = 1; i < depth; ++i) {
        inner = DocMap{{"In", inner}};
    }
    return WriteOf(std::string("User/") + kUid, inner);
}

class DocServiceRefusalTest : public DocServiceTest, public ::testing::WithParamInterface<RefusedCase> {};

// Refused at once, with a reason, and never handed to the store.
TEST_P(DocServiceRefusalTest, IsAnsweredAtOnceAndNeverReachesTheStore) {
    // A refusal is the return value itself. Both the store and the economy are checked, since a
    // write of the player document would otherwise go to the latter and leave the store's list
    // empty anyway.
    auto answer = Ask(GetParam().make());
    ASSERT_TRUE(answer);
    EXPECT_EQ(GetParam().code, answer->return_code());
    EXPECT_FALSE(answer->debug_message().empty());
    EXPECT_TRUE(store.asked.empty());
    EXPECT_TRUE(handedOn.writes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, DocServiceRefusalTest,
    ::testing::Values(RefusedCase{"Replace",
                                  [] {
                                      auto e = WriteOf(std::string("User/") + kUid, {{"Level", 1}});
                                      e.mutable_write_document()->set_merge(false);
                                      return e;
                                  },
                                  sv::INVALID_OPERATION},
                      RefusedCase{"NestedTooDeep", [] { return Nested(21); }, sv::INVALID_OPERATION},
                      RefusedCase{"ValueWithoutKind",
                                  [] {
                                      // The added field has a key but no value set. It is built by
                                      // hand because the helper writes a value for each field it
                                      // is given.
                                      auto e = WriteOf(std::string("User/") + kUid, {});
                                      e.mutable_write_document()->mutable_data()->add_fields()->set_key(
                                          "Empty");
                                      return e;
                                  },
                                  sv::INVALID_OPERATION},
                      RefusedCase{
                          "FieldNameTooLong",
                          [] {
                              return WriteOf(std::string("User/") + kUid, {{std::string(1501, 'k'), 1}});
                          },
                          sv::FIELD_TOO_LARGE},
                      RefusedCase{"NumberNotFinite",
                                  [] {
                                      return WriteOf(std::string("User/") + kUid,
                                                     {{"Rate", std::numeric_limits<double>::infinity()}});
                                  },
                                  sv::FIELD_TOO_LARGE},
                      RefusedCase{"PathTooLong",
                                  [] {
                                      sv::Envelope e;
                                      e.mutable_read_document()->set_path("User/" + std::string(600, 'a'));
                                      return e;
                                  },
                                  sv::FIELD_TOO_LARGE},
                      RefusedCase{"UnwatchOfNoWatch",
                                  [] {
                                      sv::Envelope e;
                                      // This session has opened no watch, so there is nothing
                                      // under this id to end.
                                      e.mutable_unwatch_document()->set_watch_id(4);
                                      return e;
                                  },
                                  sv::INVALID_OPERATION}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(DocServiceTest, BeforeSignInOnlyTheGateIsRead) {
    // Stands for a connection that has not signed in yet. The service reads the session on each
    // request, so clearing the id here is enough.
    session.accountId.clear();
    sv::Envelope read;
    read.mutable_read_document()->set_path("User/DeviceID");
    EXPECT_EQ(sv::NOT_ALLOWED_IN_STATE, Ask(read)->return_code());
    // Being readable before sign-in does not make the gate writable: this is refused at once, and
    // the check below shows that the store was not asked.
    EXPECT_EQ(sv::NOT_ALLOWED_IN_STATE, Ask(WriteOf("1.Login/Data", {{"Google", "0.0.1"}}))->return_code());
    EXPECT_TRUE(store.asked.empty());
    read.mutable_read_document()->set_path("1.Login/Data");
    // The same envelope with only its path changed is now passed on, and this read is the one
    // request the store has seen.
    EXPECT_FALSE(Ask(read));
    EXPECT_EQ(std::vector<std::string>{"read 1.Login/Data"}, store.asked);
}

}  // namespace
