// The account store on both back ends, as the sign-in service uses it: accounts and guest
// credentials, games players, sessions and their end; and two stores on one PostgreSQL database,
// as two hosts have them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "TestDatabase.h"
#include "platform/engine/LogCapture.h"
#include "server/auth/AccountStoreFactory.h"

namespace {

// Fills the hash with bytes counting up from the seed: HashOf(7) is 7, 8, 9 and so on.
// Neighbouring seeds therefore differ in every byte, which makes HashOf(8) a fair unknown
// credential beside HashOf(7).
AccountStore::Hash HashOf(uint8_t seed) {
    AccountStore::Hash hash{};
    for (size_t i = 0; i < hash.size(); ++i) {
        hash[i] = static_cast<uint8_t>(seed + i);
    }
    return hash;
}

class AccountStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    // Make() only names the SQLite folder, so it is created here before a store opens in it. For
    // PostgreSQL the folder stays empty and this step is skipped.
    void SetUp() override {
        ASSERT_EQ("", m_database.Make(GetParam()));
        if (!m_database.location().dataDir.empty()) {
            std::filesystem::create_directories(m_database.location().dataDir);
        }
    }

    // Every call opens a further store on the same location. In "store = OpenStore()" the new
    // store is open before the old one closes, so what it finds comes from the database and not
    // from the memory of the first. On failure it reports the error and returns null, which the
    // tests check before going on.
    std::unique_ptr<AccountStore> OpenStore() {
        std::string error;
        auto store = AccountStoreFactory::Open(m_database.location(), 1000, &error);
        EXPECT_NE(nullptr, store) << error;
        return store;
    }

    TestDatabase m_database;
};

TEST_P(AccountStoreTest, AccountsAndGuestCredentialsAreFoundAfterTheCommitAndAReopening) {
    std::unique_ptr<AccountStore> store = OpenStore();
    ASSERT_NE(nullptr, store);
    const AccountStore::Hash credential = HashOf(7);
    const auto guest = store->Create("Guest", true, &credential);
    const auto other = store->Create("Other", false, nullptr);
    ASSERT_TRUE(guest && other);
    EXPECT_NE(guest->id, other->id);
    EXPECT_TRUE(AccountStore::IsIssuable(guest->id));
    // The writes wait in the transaction, and the store reads them back before they are committed.
    EXPECT_TRUE(store->HasUncommitted());
    // Found by its credential although nothing is committed yet; the two changes that follow also
    // join the same transaction and become lasting with the one Commit().
    ASSERT_TRUE(store->FindByGuestCredential(credential));
    ASSERT_TRUE(store->SetDisplayName(guest->id, "Kim 김"));
    ASSERT_TRUE(store->SetGuest(guest->id, false));
    ASSERT_TRUE(store->Commit());
    EXPECT_FALSE(store->HasUncommitted());

    store = OpenStore();
    const auto found = store->FindByGuestCredential(credential);
    ASSERT_TRUE(found);
    EXPECT_EQ(guest->id, found->id);
    EXPECT_EQ("Kim 김", found->displayName);
    EXPECT_FALSE(found->guest);
    const auto byId = store->Find(other->id);
    ASSERT_TRUE(byId);
    EXPECT_EQ("Other", byId->displayName);
    EXPECT_FALSE(byId->guest);
    // Misses come back empty rather than as errors, and lookups alone leave nothing to commit.
    EXPECT_FALSE(store->Find("nobody"));
    EXPECT_FALSE(store->FindByGuestCredential(HashOf(8)));
    EXPECT_FALSE(store->HasUncommitted());
}

TEST_P(AccountStoreTest, AGamesPlayerKeepsItsSecretHashAndGetsItsAccountOnce) {
    std::unique_ptr<AccountStore> store = OpenStore();
    ASSERT_NE(nullptr, store);
    // The empty account id means that the player is known but not linked to an account yet.
    AccountStore::GamesPlayer player{"player-1", HashOf(200), "Lee", ""};
    ASSERT_TRUE(store->PutGamesPlayer(player));
    ASSERT_TRUE(store->Commit());
    auto found = store->FindGamesPlayer("player-1");
    ASSERT_TRUE(found);
    EXPECT_EQ(HashOf(200), found->secretHash);
    EXPECT_EQ("Lee", found->displayName);
    EXPECT_EQ("", found->accountId);

    const auto account = store->Create("Lee", false, nullptr);
    ASSERT_TRUE(account);
    found->accountId = account->id;
    found->displayName = "Lee 2";
    // The second put under the same player id updates the row: the link goes from "" to the new
    // account, which the store allows once, and the display name changes with it.
    ASSERT_TRUE(store->PutGamesPlayer(*found));
    ASSERT_TRUE(store->Commit());
    found = OpenStore()->FindGamesPlayer("player-1");
    ASSERT_TRUE(found);
    EXPECT_EQ(account->id, found->accountId);
    EXPECT_EQ("Lee 2", found->displayName);
    EXPECT_FALSE(store->FindGamesPlayer("player-2"));
}

TEST_P(AccountStoreTest, SessionsEndOneByOneOrAllOfAnAccountAndEndedOnesArePruned) {
    std::unique_ptr<AccountStore> store = OpenStore();
    ASSERT_NE(nullptr, store);
    // A fixed moment in Unix milliseconds, so the ends below lie exactly before, at or after it
    // whatever the machine's clock says.
    constexpr int64_t kNow = 1'800'000'000'000;
    struct Made {
        const char* id;
        const char* account;
        int64_t ends;
    };
    // Account "a" has two sessions ending after kNow and one before, so ending them all reports 2
    // of 3. "ended-c" ends exactly at kNow and is there for the edge of the pruning.
    const Made made[] = {{"live-a1", "a", kNow + 1},  {"live-a2", "a", kNow + 5000},
                         {"ended-a", "a", kNow - 1},  {"live-b", "b", kNow + 1},
                         {"ended-b", "b", kNow - 10}, {"ended-c", "c", kNow}};
    for (const Made& session : made) {
        ASSERT_TRUE(store->AddSession({session.id, session.account, kNow - 100, session.ends}));
    }
    ASSERT_TRUE(store->Commit());
    const auto found = store->FindSession("live-a2");
    ASSERT_TRUE(found);
    EXPECT_EQ("a", found->accountId);
    EXPECT_EQ(kNow - 100, found->beganMillis);
    EXPECT_EQ(kNow + 5000, found->endsMillis);

    // Only the sessions still usable at `now` count as revoked; all of the account's go.
    EXPECT_EQ(2, store->EndSessionsOf("a", kNow));
    EXPECT_EQ(0, store->EndSessionsOf("nobody", kNow));
    ASSERT_TRUE(store->EndSession("live-b"));
    // Sessions that ended before `now` go; one ending at it stays until later.
    ASSERT_TRUE(store->PruneSessions(kNow));
    ASSERT_TRUE(store->Commit());
    store = OpenStore();
    // The three of "a" went with EndSessionsOf, "live-b" with EndSession and "ended-b" with the
    // pruning. The list is read through a new store, so the removals are known to be committed.
    for (const char* gone : {"live-a1", "live-a2", "ended-a", "live-b", "ended-b"}) {
        EXPECT_FALSE(store->FindSession(gone)) << gone;
    }
    EXPECT_TRUE(store->FindSession("ended-c"));
}

DOC_STORE_BACKENDS(AccountStoreTest);

// Two hosts' stores on one PostgreSQL database.
class SharedAccountStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ("", m_database.Make(Backend::Postgres));
        std::string error;
        for (auto& store : m_stores) {
            store = AccountStoreFactory::Open(m_database.location(), 1000, &error);
            ASSERT_NE(nullptr, store) << error;
        }
    }

    // Declared before the stores so that it is destroyed after them: both stores close their
    // connections before the schema is dropped.
    TestDatabase m_database;
    std::unique_ptr<AccountStore> m_stores[2];
};

TEST_F(SharedAccountStoreTest, ASessionMadeOnOneIsFoundOnTheOtherOnceCommittedAndEndsThereToo) {
    AccountStore& first = *m_stores[0];
    AccountStore& second = *m_stores[1];
    const auto account = first.Create("Guest", true, nullptr);
    ASSERT_TRUE(account);
    ASSERT_TRUE(first.AddSession({"session-1", account->id, 1, 2'000'000'000'000}));
    // PostgreSQL shows other connections nothing of an open transaction, so neither the session
    // nor its account is there for the second host until the commit.
    EXPECT_FALSE(second.FindSession("session-1"));
    EXPECT_FALSE(second.Find(account->id));
    ASSERT_TRUE(first.Commit());
    const auto found = second.FindSession("session-1");
    ASSERT_TRUE(found);
    EXPECT_EQ(account->id, found->accountId);
    EXPECT_TRUE(second.Find(account->id));

    // The end of a session is a write like any other: the first store sees it only after the
    // second has committed.
    ASSERT_TRUE(second.EndSession("session-1"));
    ASSERT_TRUE(second.Commit());
    EXPECT_FALSE(first.FindSession("session-1"));
}

TEST_F(SharedAccountStoreTest, AGamesPlayerSigningInOnBothAtOnceEndsLinkedToTheFirstCommittedAccount) {
    AccountStore& first = *m_stores[0];
    AccountStore& second = *m_stores[1];
    ASSERT_TRUE(first.PutGamesPlayer({"player-1", HashOf(1), "Park", ""}));
    ASSERT_TRUE(first.Commit());
    // Both hosts read the player before either links it, as two sign-ins in the same moment do.
    auto onFirst = first.FindGamesPlayer("player-1");
    auto onSecond = second.FindGamesPlayer("player-1");
    ASSERT_TRUE(onFirst && onSecond);
    ASSERT_EQ("", onSecond->accountId);
    const auto account = first.Create("Park", false, nullptr);
    ASSERT_TRUE(account);
    onFirst->accountId = account->id;
    // This write stays uncommitted while the other thread starts, which is what keeps the player's
    // row locked against the second store.
    ASSERT_TRUE(first.PutGamesPlayer(*onFirst));

    LogCapture log;
    // The second waits on the first's row until the first commits, then finds the link taken.
    std::optional<bool> secondPut;
    // Nothing fixes which comes first, the second's put or the first's commit. Either way the put
    // must be refused: it waits for the commit, or it comes after it and finds the link already
    // there.
    std::thread other([&] {
        const auto its = second.Create("Park", false, nullptr);
        if (its) {
            onSecond->accountId = its->id;
            secondPut = second.PutGamesPlayer(*onSecond);
        }
        second.Commit();
    });
    ASSERT_TRUE(first.Commit());
    // The thread writes secondPut, so it is read only after the join. It stays empty when the
    // second could not create its account, which tells that failure from a refused put.
    other.join();
    ASSERT_TRUE(secondPut.has_value());
    EXPECT_FALSE(*secondPut);
    bool told = false;
    for (const std::string& line : log.Messages(LogLevel::Error)) {
        told = told || line.find("was linked to another account by another host") != std::string::npos;
    }
    EXPECT_TRUE(told);
    // Both hosts must now read the first's account, also the one whose own put lost.
    for (AccountStore* store : {&first, &second}) {
        const auto player = store->FindGamesPlayer("player-1");
        ASSERT_TRUE(player);
        EXPECT_EQ(account->id, player->accountId);
    }
}

TEST_F(SharedAccountStoreTest, AStoreConnectsAgainAfterALostConnectionAndATurnItBrokeFailsWhole) {
    AccountStore& store = *m_stores[0];
    const auto account = store.Create("Guest", true, nullptr);
    ASSERT_TRUE(account && store.Commit());

    // Lost between turns: the next read, and the next write, connect again.
    m_database.DropConnections();
    EXPECT_TRUE(store.Find(account->id));
    // The read above has connected again, so there is a connection to end once more. Both stores
    // carry the same application name, so each drop also ends the connections of the second store.
    m_database.DropConnections();
    ASSERT_TRUE(store.AddSession({"kept", account->id, 1, 2'000'000'000'000}));
    ASSERT_TRUE(store.Commit());

    // Lost inside a turn: the turn's writes are gone together and the commit says so.
    ASSERT_TRUE(store.AddSession({"lost", account->id, 1, 2'000'000'000'000}));
    LogCapture log;
    m_database.DropConnections();
    EXPECT_FALSE(store.Commit());
    EXPECT_FALSE(log.Messages(LogLevel::Error).empty());
    // The failed commit leaves no half-open turn behind: nothing is waiting any more, and the same
    // store can read again at once, as the lookup of "kept" shows.
    EXPECT_FALSE(store.HasUncommitted());
    EXPECT_FALSE(m_stores[1]->FindSession("lost"));
    EXPECT_TRUE(store.FindSession("kept"));
}

}  // namespace
