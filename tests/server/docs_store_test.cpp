#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "DocStoreFixture.h"
#include "server/docs/DocLimits.h"

namespace {

const DocPath kUser{"User", "u1"};
const DocPath kOther{"User", "u2"};
const DocPath kGate{"1.Login", "Data"};

DocMap Entry(int64_t level, int64_t quantity) {
    return DocMap{{"Level", level}, {"Quantity", quantity}};
}

DocArray Deck(int first) {
    DocArray deck;
    for (int i = 0; i < 8; ++i) {
        deck.push_back(first + i);
    }
    return deck;
}

using DocStoreTest = DocStoreFixture;

TEST_P(DocStoreTest, ReadsNoDocumentWhereNoneIsAndTheGateOfANewStore) {
    auto store = OpenStore("1.2.3");
    DocSnapshot missing = ReadNow(*store, kUser);
    EXPECT_TRUE(missing.status.ok()) << missing.status.error;
    EXPECT_FALSE(missing.document.has_value());
    DocSnapshot gate = ReadNow(*store, kGate);
    ASSERT_TRUE(gate.document.has_value());
    EXPECT_EQ(*gate.document, (DocMap{{"Google", "1.2.3"}}));

    // An operator's gate stays when the host starts again, even of another version.
    ASSERT_TRUE(WriteNow(*store, kGate, DocMap{{"Google", "1.0.5"}}).ok());
    store.reset();
    store = OpenStore("2.0.0");
    EXPECT_EQ(*ReadNow(*store, kGate).document, (DocMap{{"Google", "1.0.5"}}));
}

TEST_P(DocStoreTest, MergeReplacesNamedFieldsAtAnyDepthAndKeepsTheRest) {
    auto store = OpenStore();
    DocMap first{{"UID", "u1"},
                 {"UserData", DocMap{{"NickName", "No Name"}, {"Gold", 100}, {"Tutorial", false}}},
                 {"Card", DocMap{{"1", Entry(1, 0)}, {"2", Entry(1, 5)}}},
                 {"CardDeck", DocMap{{"0", Deck(1)}}}};
    ASSERT_TRUE(WriteNow(*store, kUser, first).ok());
    // A card level-up writes one entry; a deck change writes the deck array whole.
    ASSERT_TRUE(WriteNow(*store, kUser,
                         DocMap{{"Card", DocMap{{"2", DocMap{{"Level", 2}}}, {"3", Entry(1, 1)}}},
                                {"UserData", DocMap{{"Gold", 40}}},
                                {"CardDeck", DocMap{{"0", DocArray{9, 10}}}}})
                    .ok());
    DocMap expected{{"UID", "u1"},
                    {"UserData", DocMap{{"NickName", "No Name"}, {"Gold", 40}, {"Tutorial", false}}},
                    {"Card", DocMap{{"1", Entry(1, 0)}, {"2", Entry(2, 5)}, {"3", Entry(1, 1)}}},
                    {"CardDeck", DocMap{{"0", DocArray{9, 10}}}}};
    EXPECT_EQ(*ReadNow(*store, kUser).document, expected);
    EXPECT_FALSE(ReadNow(*store, kOther).document.has_value()) << "a write touches its own document only";

    ASSERT_TRUE(ReplaceNow(*store, kUser, DocMap{{"UID", "u1"}}).ok());
    EXPECT_EQ(*ReadNow(*store, kUser).document, (DocMap{{"UID", "u1"}}));
}

TEST_P(DocStoreTest, ValuesKeepTheirTypesAndOrderAcrossARestart) {
    DocMap document{{"Z", nullptr},
                    {"Yes", true},
                    {"Min", std::numeric_limits<int64_t>::min()},
                    {"Max", std::numeric_limits<int64_t>::max()},
                    {"WholeDouble", 1.0},
                    {"NegativeZero", -0.0},
                    {"Tiny", 5e-324},
                    {"Text", std::string("\xed\x95\x9c\xea\xb8\x80 \0 nul", 12)},
                    {"Empty", DocMap{}},
                    {"Nested", DocArray{DocMap{{"b", 1}, {"a", DocArray{}}}, "x", 2.5}}};
    {
        auto store = OpenStore();
        ASSERT_TRUE(WriteNow(*store, kUser, document).ok());
    }
    auto store = OpenStore();
    DocSnapshot read = ReadNow(*store, kUser);
    ASSERT_TRUE(read.document.has_value());
    EXPECT_EQ(*read.document, document);
    EXPECT_TRUE(std::signbit(*read.document->Find("NegativeZero")->If<double>()));
    EXPECT_NE(read.document->Find("WholeDouble")->If<double>(), nullptr);
}

TEST_P(DocStoreTest, WatchGivesTheStateThenEveryChangeOnTheCallersThread) {
    auto store = OpenStore();
    ASSERT_TRUE(WriteNow(*store, kUser, DocMap{{"DeviceID", "a"}}).ok());
    std::vector<std::optional<DocMap>> seen;
    std::vector<std::optional<DocMap>> seenMissing;
    bool onCaller = true;
    const auto caller = std::this_thread::get_id();
    auto id = store->Watch(kUser, [&](const DocSnapshot& snapshot) {
        onCaller = onCaller && std::this_thread::get_id() == caller;
        EXPECT_TRUE(snapshot.status.ok()) << snapshot.status.error;
        seen.push_back(snapshot.document);
    });
    store->Watch(kOther, [&](const DocSnapshot& snapshot) { seenMissing.push_back(snapshot.document); });
    store->Write(kUser, DocMap{{"DeviceID", "b"}}, [](const DocStatus&) {});
    store->Write(kOther, DocMap{{"UID", "u2"}}, [](const DocStatus&) {});
    Settle(*store);
    store->Unwatch(id);
    ASSERT_TRUE(WriteNow(*store, kUser, DocMap{{"DeviceID", "c"}}).ok());

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (DocMap{{"DeviceID", "a"}}));
    EXPECT_EQ(seen[1], (DocMap{{"DeviceID", "b"}}));
    ASSERT_EQ(seenMissing.size(), 2u);
    EXPECT_FALSE(seenMissing[0].has_value());
    EXPECT_EQ(seenMissing[1], (DocMap{{"UID", "u2"}}));
    EXPECT_TRUE(onCaller);
}

TEST_P(DocStoreTest, AnswersEveryWriteInOrderWhenManyAreInFlight) {
    auto store = OpenStore();
    constexpr int kWrites = 600;
    std::vector<int> answered;
    for (int i = 0; i < kWrites; ++i) {
        const DocPath path{"User", "u" + std::to_string(i % 7)};
        store->Write(path, DocMap{{"Last", i}, {"Seen", DocMap{{std::to_string(i), true}}}},
                     [&answered, i](const DocStatus& status) {
                         EXPECT_TRUE(status.ok()) << status.error;
                         answered.push_back(i);
                     });
    }
    Settle(*store);
    ASSERT_EQ(answered.size(), static_cast<size_t>(kWrites));
    EXPECT_TRUE(std::is_sorted(answered.begin(), answered.end()));
    DocMap last = *ReadNow(*store, DocPath{"User", "u3"}).document;
    EXPECT_EQ(*last.Find("Last")->If<int64_t>(), kWrites - 1 - (kWrites - 1 - 3) % 7);
    EXPECT_EQ(last.Find("Seen")->If<DocMap>()->size(), static_cast<size_t>((kWrites + 3) / 7));
}

// Two hosts on one database: merges from both into the same new documents lose nothing, also
// when their batches touch the documents in opposite orders.
TEST_P(DocStoreTest, TwoStoresOnOneDatabaseLoseNoMergedField) {
    auto a = OpenStore();
    auto b = OpenStore();
    constexpr int kEach = 150;
    auto ok = [](const DocStatus& status) { EXPECT_TRUE(status.ok()) << status.error; };
    for (int i = 0; i < kEach; ++i) {
        for (const DocPath& path : {kUser, kOther}) {
            a->Write(path, DocMap{{"Card", DocMap{{"a" + std::to_string(i), i}}}}, ok);
        }
        for (const DocPath& path : {kOther, kUser}) {
            b->Write(path, DocMap{{"Card", DocMap{{"b" + std::to_string(i), i}}}}, ok);
        }
    }
    while (a->Pending() > 0 || b->Pending() > 0) {
        a->Poll(std::chrono::milliseconds(5));
        b->Poll(std::chrono::milliseconds(5));
    }
    for (const DocPath& path : {kUser, kOther}) {
        EXPECT_EQ(ReadNow(*a, path).document->Find("Card")->If<DocMap>()->size(), 2u * kEach)
            << path.ToString();
    }
}

TEST_P(DocStoreTest, RefusesWhatADocumentCannotHoldAndKeepsTheStoredOne) {
    auto store = OpenStore();
    const DocMap stored{{"Gold", 1}, {"Blob", std::string(DocLimits::kMaxDocumentBytes / 2, 'x')}};
    ASSERT_TRUE(WriteNow(*store, kUser, stored).ok());

    DocValue deep = 1;
    for (int i = 0; i < DocLimits::kMaxDepth; ++i) {
        deep = DocMap{{"d", deep}};
    }
    struct Case {
        const char* name;
        DocMap fields;
        const char* error;
    };
    const Case cases[] = {
        {"too deep", DocMap{{"Gold", 2}, {"Deep", deep}}, "nested deeper than 20"},
        {"merged too large",
         DocMap{{"Gold", 2}, {"More", std::string(DocLimits::kMaxDocumentBytes / 2, 'y')}},
         "more than the 1048576"},
        {"not a number", DocMap{{"Gold", 2}, {"Rate", std::nan("")}}, "not finite"},
        {"long field name", DocMap{{"Gold", 2}, {std::string(2000, 'k'), 1}}, "field name is longer"},
    };
    for (const Case& c : cases) {
        DocStatus status = WriteNow(*store, kUser, c.fields);
        EXPECT_NE(status.error.find(c.error), std::string::npos) << c.name << ": " << status.error;
        EXPECT_TRUE(status.overBound) << c.name;
    }
    EXPECT_EQ(*ReadNow(*store, kUser).document, stored);
    const DocStatus badPath = WriteNow(*store, DocPath{"User", "a/b"}, DocMap{{"Gold", 2}});
    EXPECT_NE(badPath.error.find("may not contain \"/\""), std::string::npos) << badPath.error;
    EXPECT_FALSE(badPath.overBound);
    EXPECT_NE(ReadNow(*store, DocPath{"", "x"}).status.error.find("the collection is empty"),
              std::string::npos);
}

TEST_P(DocStoreTest, ADamagedDocumentFailsItsOwnOperationsOnly) {
    auto store = OpenStore();
    ASSERT_TRUE(WriteNow(*store, kUser, DocMap{{"Gold", 1}}).ok());
    ASSERT_TRUE(WriteNow(*store, kOther, DocMap{{"Gold", 1}}).ok());
    PutStoredBytes(kUser, "\x01\x05garbage");

    // One batch: the damaged document's operations fail, the others' are done.
    std::vector<DocStatus> answers;
    auto keep = [&answers](const DocStatus& status) { answers.push_back(status); };
    store->Write(kUser, DocMap{{"Gold", 2}}, keep);
    store->Write(kOther, DocMap{{"Gold", 3}}, keep);
    store->Read(kUser, [&answers](const DocSnapshot& snapshot) { answers.push_back(snapshot.status); });
    Settle(*store);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_NE(answers[0].error.find("User/u1: the stored document is damaged"), std::string::npos)
        << answers[0].error;
    EXPECT_TRUE(answers[1].ok()) << answers[1].error;
    EXPECT_FALSE(answers[2].ok());
    // The store's own failure, not the client's document.
    EXPECT_FALSE(answers[0].overBound);
    EXPECT_FALSE(answers[2].overBound);
    EXPECT_EQ(*ReadNow(*store, kOther).document, (DocMap{{"Gold", 3}}));

    // The operator can still put it right.
    ASSERT_TRUE(ReplaceNow(*store, kUser, DocMap{{"Gold", 4}}).ok());
    EXPECT_EQ(*ReadNow(*store, kUser).document, (DocMap{{"Gold", 4}}));
}

DOC_STORE_BACKENDS(DocStoreTest);

using PostgresStoreTest = DocStoreFixture;

// A database restarted under a running host: the host connects again and goes on.
TEST_P(PostgresStoreTest, GoesOnAfterTheServerEndsTheConnection) {
    auto store = OpenStore();
    ASSERT_TRUE(WriteNow(*store, kUser, DocMap{{"Gold", 1}}).ok());
    DropConnections();
    DocSnapshot read = ReadNow(*store, kUser);
    EXPECT_TRUE(read.status.ok()) << read.status.error;
    DropConnections();
    EXPECT_TRUE(WriteNow(*store, kUser, DocMap{{"Gold", 2}}).ok());
    EXPECT_EQ(*ReadNow(*store, kUser).document, (DocMap{{"Gold", 2}}));
}

// Hosts on one database: a watcher on one hears every write of another, its own store's writes
// once, and what was written while its feed was cut off, once it is back.
TEST_P(PostgresStoreTest, AWatchHearsTheWritesOfAnotherStoreOnTheDatabase) {
    auto watching = OpenStore();
    auto other = OpenStore();
    std::vector<std::optional<DocMap>> seen;
    watching->Watch(kUser, [&](const DocSnapshot& snapshot) { seen.push_back(snapshot.document); });
    Settle(*watching);
    ASSERT_EQ(seen.size(), 1u);
    const auto hears = [&](size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen.size() < count && std::chrono::steady_clock::now() < deadline) {
            watching->Poll(std::chrono::milliseconds(20));
        }
        return seen.size() >= count;
    };

    ASSERT_TRUE(WriteNow(*other, kUser, DocMap{{"Gold", 1}}).ok());
    ASSERT_TRUE(hears(2)) << "the other store's write did not reach the watcher";
    EXPECT_EQ(seen[1], (DocMap{{"Gold", 1}}));
    ASSERT_TRUE(WriteNow(*other, kOther, DocMap{{"Gold", 9}}).ok());

    ASSERT_TRUE(WriteNow(*watching, kUser, DocMap{{"Gold", 2}}).ok());
    ASSERT_TRUE(hears(3));
    // Another write of the other store, so whatever the first wrote has surely come by then.
    ASSERT_TRUE(WriteNow(*other, kUser, DocMap{{"Gold", 3}}).ok());
    ASSERT_TRUE(hears(4));
    EXPECT_EQ(seen[2], (DocMap{{"Gold", 2}}));
    EXPECT_EQ(seen[3], (DocMap{{"Gold", 3}}))
        << "its own write came back as another's, or another path's did";

    // The server ends every connection: the feed listens again and reads what it may have missed.
    DropConnections();
    ASSERT_TRUE(WriteNow(*other, kUser, DocMap{{"Gold", 4}}).ok());
    ASSERT_TRUE(hears(5));
    EXPECT_EQ(seen.back(), (DocMap{{"Gold", 4}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, PostgresStoreTest, ::testing::Values(Backend::Postgres), BackendName);

}  // namespace
