// Sign-in against a real host: guests who come back, games-service players, linking, sign-out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "ServicesFixture.h"
#include "platform/services/GamesService.h"
#include "platform/services/ServiceConnection.h"
#include "server/auth/AccountStore.h"
#include "services.pb.h"

namespace sv = sparkduel::services;

namespace {

// Adds one-call sign-in helpers to the host fixture. The clients are local objects in the tests,
// so each wait passes a lambda that services the client concerned; without it the task would never
// finish.
class AuthTest : public ServicesFixture {
protected:
    // Each call builds a new client on the given credential file, as a restarted game would. Two
    // calls with the same file therefore show what survives outside the client's memory.
    AuthResult Guest(const std::string& file) {
        AuthClient auth(Endpoint(), Dir() / file);
        return AwaitTask(auth.SignInAnonymously(), [&] { auth.Service(); });
    }

    // A games player of this machine with its own profile file, and its id token.
    std::string IdToken(GamesService& games) {
        // Authentication has to finish before the token is read.
        EXPECT_TRUE(AwaitTask(games.Authenticate(), [&] { games.Service(); }));
        return games.GetIdToken();
    }
};

TEST_F(AuthTest, AGuestReturnsToItsAccountAcrossHostRestartsUntilItsCredentialGoes) {
    const AuthResult first = Guest("guest");
    ASSERT_TRUE(first.succeeded()) << first.error;
    EXPECT_TRUE(first.isGuest);
    EXPECT_EQ(first.accountId, Guest("guest").accountId);

    // The restarted host has the same data folder, so the account must come from stored data and
    // not from the old host's memory.
    RestartHost();
    EXPECT_EQ(first.accountId, Guest("guest").accountId);
    EXPECT_NE(first.accountId, Guest("other guest").accountId);

    // The file is the guest's only tie to the account: without it the same file name leads to a
    // new one.
    std::filesystem::remove(Dir() / "guest");
    const AuthResult fresh = Guest("guest");
    ASSERT_TRUE(fresh.succeeded());
    EXPECT_NE(first.accountId, fresh.accountId);
}

TEST_F(AuthTest, TheGuestCredentialIsReadableByItsOwnerOnly) {
    ASSERT_TRUE(Guest("guest").succeeded());
    // The keyword struct is needed because stat is also the name of a function.
    struct stat info {};
    ASSERT_EQ(0, ::stat((Dir() / "guest").c_str(), &info));
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(0600u, info.st_mode & 0777u);
}

TEST_F(AuthTest, AGamesPlayerSignsInToOneAccountEveryTime) {
    GamesService games(Endpoint(), Dir() / "player.json");
    AuthClient auth(Endpoint(), Dir() / "unused");
    const AuthResult first = AwaitTask(auth.SignInWithGamesToken(IdToken(games)), [&] { auth.Service(); });
    ASSERT_TRUE(first.succeeded()) << first.error;
    EXPECT_FALSE(first.isGuest);
    EXPECT_EQ(games.displayName(), first.displayName);

    // A second service on the same profile file stands for the same player, so its token must lead
    // to the first account.
    GamesService again(Endpoint(), Dir() / "player.json");
    AuthClient other(Endpoint(), Dir() / "unused");
    EXPECT_EQ(first.accountId,
              AwaitTask(other.SignInWithGamesToken(IdToken(again)), [&] { other.Service(); }).accountId);
}

TEST_F(AuthTest, LinkingGivesTheGuestAccountToTheGamesPlayerOnce) {
    GamesService games(Endpoint(), Dir() / "player.json");
    const std::string token = IdToken(games);

    AuthClient guest(Endpoint(), Dir() / "guest");
    ASSERT_TRUE(AwaitTask(guest.SignInAnonymously(), [&] { guest.Service(); }).succeeded());
    const AuthResult linked = AwaitTask(guest.LinkWithGamesToken(token), [&] { guest.Service(); });
    ASSERT_TRUE(linked.succeeded()) << linked.error;
    // Linking keeps the guest's account id; only its guest status changes.
    EXPECT_EQ(guest.accountId(), linked.accountId);
    EXPECT_FALSE(linked.isGuest);

    // Another guest cannot take that games player.
    AuthClient second(Endpoint(), Dir() / "second");
    ASSERT_TRUE(AwaitTask(second.SignInAnonymously(), [&] { second.Service(); }).succeeded());
    // The same token was accepted for the first guest, so the refusal is due to the existing link
    // and not to the token.
    const AuthResult refused = AwaitTask(second.LinkWithGamesToken(token), [&] { second.Service(); });
    EXPECT_FALSE(refused.succeeded());
    EXPECT_EQ(32730, refused.code);

    // Signing in with the games player now reaches the linked account.
    AuthClient google(Endpoint(), Dir() / "unused");
    EXPECT_EQ(linked.accountId,
              AwaitTask(google.SignInWithGamesToken(token), [&] { google.Service(); }).accountId);
}

// Each case turns a genuine token into a bad one. A plain function pointer is enough because the
// lambdas capture nothing.
struct TokenCase {
    const char* name;
    std::string (*make)(const std::string& token);
};

void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

// AuthTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ForgedTokenTest : public AuthTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(ForgedTokenTest, IsRefused) {
    GamesService games(Endpoint(), Dir() / "player.json");
    const std::string forged = GetParam().make(IdToken(games));
    AuthClient auth(Endpoint(), Dir() / "unused");
    const AuthResult result = AwaitTask(auth.SignInWithGamesToken(forged), [&] { auth.Service(); });
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(32767, result.code);
    EXPECT_FALSE(auth.signedIn());
}

// The third case replaces everything before the first dot and keeps the rest, so "abc.def" becomes
// "ZmFrZQ.def". It relies on a genuine token having a dot, since substr throws when find reports
// none.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ForgedTokenTest,
    ::testing::Values(TokenCase{"Empty", [](const std::string&) { return std::string(); }},
                      TokenCase{"LastCharacterChanged",
                                [](const std::string& t) {
                                    std::string s = t;
                                    // Picks a letter that differs from the present one, so the
                                    // token is changed even if it already ends in A.
                                    s.back() = s.back() == 'A' ? 'B' : 'A';
                                    return s;
                                }},
                      TokenCase{"PayloadOfAnother",
                                [](const std::string& t) { return "ZmFrZQ" + t.substr(t.find('.')); }},
                      TokenCase{"NotAToken", [](const std::string&) { return std::string("player-1"); }}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.name); });

TEST_F(AuthTest, ALiveSessionRenewsItsTokenBeforeItExpiresAndAnExpiredOneIsRefused) {
    constexpr int64_t kHour = 3600LL * 1000;
    // Atomic because the host reads the clock on its own thread while the test moves it.
    std::atomic<int64_t> now{1'800'000'000'000};
    hostClock = [&] { return now.load(); };
    // SetUp has already started the host on the machine's clock; only a restart takes over
    // hostClock.
    RestartHost();
    AuthClient auth(Endpoint(), Dir() / "guest");
    // Client and host must share the clock, or the client would judge the expiry by real time.
    auth.wallClock = hostClock;
    const AuthResult first = AwaitTask(auth.SignInAnonymously(), [&] { auth.Service(); });
    ASSERT_TRUE(first.succeeded());
    const std::string firstToken = auth.sessionToken();
    const int64_t expiry = auth.sessionExpiresAtMillis();
    // The clock stands still between assignments, so the expiry can be compared exactly: 24 hours
    // are 86,400,000 ms, giving 1,800,086,400,000.
    EXPECT_EQ(now.load() + 24 * kHour, expiry);

    // The token of a session checked by a connection of its own, as the relay's is.
    auto check = [&](const std::string& token) {
        ServiceConnection connection("Test", Endpoint());
        std::optional<int32_t> code;
        sv::Envelope request;
        request.mutable_authenticate()->set_session_token(token);
        connection.Request(request, [&](const sv::Response& response) { code = response.return_code(); });
        // The connection is no Player, so the condition services it and the player list stays
        // empty.
        EXPECT_TRUE(PumpUntil(
            [&] {
                connection.Service();
                return code.has_value();
            },
            {}));
        return code.value_or(-9999);
    };

    // Two hours before the expiry nothing may happen. The loop gives the client 20 rounds over at
    // least 40 ms in which a premature renewal would show.
    now = expiry - 2 * kHour;
    for (int i = 0; i < 20; ++i) {
        auth.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(firstToken, auth.sessionToken()) << "renewed long before it was due";

    // Half an hour before the expiry the renewal is due.
    now = expiry - kHour / 2;
    ASSERT_TRUE(PumpUntil(
        [&] {
            auth.Service();
            return auth.sessionToken() != firstToken;
        },
        {}));
    // The new term counts from the renewal, not from the old expiry, so it ends 23.5 hours after
    // the first token.
    EXPECT_EQ(now.load() + 24 * kHour, auth.sessionExpiresAtMillis());
    EXPECT_EQ(first.accountId, auth.accountId());

    // One millisecond past the first expiry the old token is dead, while the renewed one has
    // almost 23.5 hours left.
    now = expiry + 1;
    EXPECT_EQ(sv::AUTHENTICATION_TICKET_EXPIRED, check(firstToken));
    EXPECT_EQ(sv::OK, check(auth.sessionToken()));
}

TEST_F(AuthTest, SignOutForgetsTheSessionAndAGuestComesBackToItsAccount) {
    AuthClient auth(Endpoint(), Dir() / "guest");
    const AuthResult first = AwaitTask(auth.SignInAnonymously(), [&] { auth.Service(); });
    ASSERT_TRUE(first.succeeded());
    auth.SignOut();
    EXPECT_FALSE(auth.signedIn());
    EXPECT_TRUE(auth.sessionToken().empty());
    // Signing out drops the session but not the credential file, so the same client finds its
    // account again.
    EXPECT_EQ(first.accountId, AwaitTask(auth.SignInAnonymously(), [&] { auth.Service(); }).accountId);
}

TEST_F(AuthTest, ADisplayNameIsKeptForTheNextSignInAndBounded) {
    AuthClient auth(Endpoint(), Dir() / "guest");
    ASSERT_TRUE(AwaitTask(auth.SignInAnonymously(), [&] { auth.Service(); }).succeeded());
    EXPECT_TRUE(AwaitTask(auth.UpdateDisplayName("Kim"), [&] { auth.Service(); }));
    // 65 characters are too many and an empty name is refused as well; neither attempt may replace
    // "Kim".
    EXPECT_FALSE(AwaitTask(auth.UpdateDisplayName(std::string(65, 'k')), [&] { auth.Service(); }));
    EXPECT_FALSE(AwaitTask(auth.UpdateDisplayName(""), [&] { auth.Service(); }));
    // Guest uses a new client, so the name cannot come from the memory of the one that set it.
    EXPECT_EQ("Kim", Guest("guest").displayName);
}

TEST_F(AuthTest, LinkingWithoutASignedInAccountFails) {
    AuthClient auth(Endpoint(), Dir() / "guest");
    EXPECT_FALSE(AwaitTask(auth.LinkWithGamesToken("any"), [&] { auth.Service(); }).succeeded());
}

}  // namespace

struct AccountIdCase {
    const char* name;
    std::string id;
    bool issuable;
};

void PrintTo(const AccountIdCase& c, std::ostream* os) {
    *os << c.name;
}

class AccountIdTest : public ::testing::TestWithParam<AccountIdCase> {};

// An account "xDeviceID" would own the device document of account "x".
TEST_P(AccountIdTest, NoIssuedIdNamesAnotherAccountsDeviceDocument) {
    EXPECT_EQ(GetParam().issuable, AccountStore::IsIssuable(GetParam().id));
}

// Only the ending matters: "DeviceID" in the middle is allowed, at the end or as the whole id it
// is not. An empty id is refused too.
INSTANTIATE_TEST_SUITE_P(
    Ids, AccountIdTest,
    ::testing::Values(AccountIdCase{"Plain", "aB3dE6gH9jK2mN5pQ8sT1vW4yZ7b", true},
                      AccountIdCase{"DeviceIDInside", "aB3dE6gHDeviceIDmN5pQ8sT1vW4", true},
                      AccountIdCase{"EndsInDeviceID", "aB3dE6gH9jK2mN5pQ8sTDeviceID", false},
                      AccountIdCase{"OnlyDeviceID", "DeviceID", false}, AccountIdCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<AccountIdCase>& info) { return std::string(info.param.name); });

// A new id has 28 characters, the length of the long samples above, and must pass the same check.
TEST(AccountIdTest, AFreshIdIsIssuable) {
    const std::string id = AccountStore::NewAccountId();
    EXPECT_EQ(28u, id.size());
    EXPECT_TRUE(AccountStore::IsIssuable(id));
}
