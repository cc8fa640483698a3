// Sign-in against a real host: guests who come back, games-service players, linking, sign-out,
// sessions and their end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "ServicesFixture.h"
#include "TestDatabase.h"
#include "ToolRun.h"
#include "platform/engine/LogCapture.h"
#include "platform/services/GamesService.h"
#include "platform/services/ServiceConnection.h"
#include "server/auth/AccountStore.h"
#include "services.pb.h"

namespace sv = sparkduel::services;

namespace {

// Signs in through short-lived clients, each with its own credential file under the test's folder.
// What a later client gets back can therefore come only from that file and the host.
class AuthTest : public ServicesFixture {
protected:
    // Uses a new client for each call. Two calls with the same file act as one device started
    // twice; another file name is another device.
    AuthResult Guest(const std::string& file) {
        AuthClient auth(Endpoint(), Dir() / file);
        return AwaitTask(auth.SignInAnonymously(), [&] { auth.Service(); });
    }

    // A games player of this machine with its own profile file, and its id token.
    std::string IdToken(GamesService& games) {
        // The id token is read only after the games sign-in has finished.
        EXPECT_TRUE(AwaitTask(games.Authenticate(), [&] { games.Service(); }));
        return games.GetIdToken();
    }

    // The host's answer to a session token on a connection of its own, as the relay's is signed in.
    sv::Response Authenticate(const std::string& token) {
        ServiceConnection connection("Test", Endpoint());
        sv::Envelope request;
        request.mutable_authenticate()->set_session_token(token);
        return Ask(connection, request);
    }

    // A games player's registration, as GamesService sends it.
    static sv::Envelope Registration(size_t secretBytes, const std::string& displayName) {
        // The player id is the same in each registration and the secret is the letter s repeated,
        // so a case varies only the secret's length or the name.
        sv::Envelope request;
        request.mutable_games_authenticate()->set_player_id("player-1");
        request.mutable_games_authenticate()->set_player_secret(std::string(secretBytes, 's'));
        request.mutable_games_authenticate()->set_display_name(displayName);
        return request;
    }

    static constexpr int64_t kHour = 3600LL * 1000;
    // An arbitrary fixed start for the host's clock, in Unix milliseconds; the expected expiry
    // times are counted from it.
    static constexpr int64_t kStart = 1'800'000'000'000;
};

// The same sign-ins with the host's accounts in each back end.
class AuthBackendTest : public AuthTest, public ::testing::WithParamInterface<Backend> {
protected:
    // The host reads hostOptions when it starts, so the database must exist and its URL be set
    // before the base set-up. With SQLite the URL stays empty, and the host keeps its accounts in
    // its own data folder.
    void SetUp() override {
        ASSERT_EQ("", m_database.Make(GetParam()));
        hostOptions.dbUrl = m_database.location().dbUrl;
        AuthTest::SetUp();
    }

    // Where the operator tool finds the host's accounts.
    std::string ToolWhere() const {
        // Points the tool at the same accounts as the running host. The quotes are needed since a
        // database URL made by TestDatabase holds ? and &, which a shell would take for itself.
        return hostOptions.dbUrl.empty() ? " --data '" + (Dir() / "host").string() + "'"
                                         : " --db '" + hostOptions.dbUrl + "'";
    }

    TestDatabase m_database;  // dropped once the host has stopped (TearDown)
};

TEST_P(AuthBackendTest, AGuestReturnsToItsAccountAcrossHostRestartsUntilItsCredentialGoes) {
    const AuthResult first = Guest("guest");
    ASSERT_TRUE(first.succeeded()) << first.error;
    EXPECT_TRUE(first.isGuest);
    EXPECT_EQ(first.accountId, Guest("guest").accountId);

    // The account must outlive the host process state: after the restart only the stored
    // credential can lead back to it.
    RestartHost();
    EXPECT_EQ(first.accountId, Guest("guest").accountId);
    EXPECT_NE(first.accountId, Guest("other guest").accountId);

    // The file is the guest's only proof of who it is. Without it the same name signs in as a new
    // guest, and the old account is not given out again.
    std::filesystem::remove(Dir() / "guest");
    const AuthResult fresh = Guest("guest");
    ASSERT_TRUE(fresh.succeeded());
    EXPECT_NE(first.accountId, fresh.accountId);
}

TEST_F(AuthTest, TheGuestCredentialIsReadableByItsOwnerOnly) {
    ASSERT_TRUE(Guest("guest").succeeded());
    struct stat info {};
    ASSERT_EQ(0, ::stat((Dir() / "guest").c_str(), &info));
    // The mask leaves the nine permission bits and drops the file type, which st_mode carries too.
    // 0600 is read and write for the owner and nothing for group and others.
    EXPECT_EQ(0600u, info.st_mode & 0777u);
}

TEST_P(AuthBackendTest, AGamesPlayerSignsInToOneAccountEveryTime) {
    GamesService games(Endpoint(), Dir() / "player.json");
    AuthClient auth(Endpoint(), Dir() / "unused");
    const AuthResult first = AwaitTask(auth.SignInWithGamesToken(IdToken(games)), [&] { auth.Service(); });
    ASSERT_TRUE(first.succeeded()) << first.error;
    EXPECT_FALSE(first.isGuest);
    EXPECT_EQ(games.displayName(), first.displayName);

    // New objects on the same player.json stand for a restarted game. They share nothing in memory
    // with the first pair, so the same account shows that the host knows the player again.
    GamesService again(Endpoint(), Dir() / "player.json");
    AuthClient other(Endpoint(), Dir() / "unused");
    EXPECT_EQ(first.accountId,
              AwaitTask(other.SignInWithGamesToken(IdToken(again)), [&] { other.Service(); }).accountId);
}

TEST_P(AuthBackendTest, LinkingGivesTheGuestAccountToTheGamesPlayerOnce) {
    GamesService games(Endpoint(), Dir() / "player.json");
    // The same token serves the link, the refused second link and the final sign-in, so all three
    // speak of one games player.
    const std::string token = IdToken(games);

    AuthClient guest(Endpoint(), Dir() / "guest");
    ASSERT_TRUE(AwaitTask(guest.SignInAnonymously(), [&] { guest.Service(); }).succeeded());
    const AuthResult linked = AwaitTask(guest.LinkWithGamesToken(token), [&] { guest.Service(); });
    ASSERT_TRUE(linked.succeeded()) << linked.error;
    // Linking keeps the guest's account id, and whatever belongs to it, and only ends its being a
    // guest.
    EXPECT_EQ(guest.accountId(), linked.accountId);
    EXPECT_FALSE(linked.isGuest);

    // Another guest cannot take that games player.
    AuthClient second(Endpoint(), Dir() / "second");
    ASSERT_TRUE(AwaitTask(second.SignInAnonymously(), [&] { second.Service(); }).succeeded());
    const AuthResult refused = AwaitTask(second.LinkWithGamesToken(token), [&] { second.Service(); });
    EXPECT_FALSE(refused.succeeded());
    EXPECT_EQ(32730, refused.code);

    // Signing in with the games player now reaches the linked account.
    AuthClient google(Endpoint(), Dir() / "unused");
    // This client never was the guest. It reaches the guest's account through the games player
    // alone, so the link is kept by the host and not by the client.
    EXPECT_EQ(linked.accountId,
              AwaitTask(google.SignInWithGamesToken(token), [&] { google.Service(); }).accountId);
}

DOC_STORE_BACKENDS(AuthBackendTest);

// A host with its accounts in PostgreSQL, and a second host on the same database.
class SharedAccountsTest : public AuthTest {
protected:
    // As for the other back-end tests, the URL has to be in place before the base set-up starts
    // the first host.
    void SetUp() override {
        ASSERT_EQ("", m_database.Make(Backend::Postgres));
        hostOptions.dbUrl = m_database.location().dbUrl;
        AuthTest::SetUp();
    }

    TestDatabase m_database;
};

TEST_F(SharedAccountsTest, ASecondHostOnTheDatabaseTakesTheFirstsSessionsAndGuests) {
    AuthClient guest(Endpoint(), Dir() / "guest");
    const AuthResult first = AwaitTask(guest.SignInAnonymously(), [&] { guest.Service(); });
    ASSERT_TRUE(first.succeeded()) << first.error;
    // With a database URL the host must not make a SQLite account file beside it, or the two hosts
    // would not share their accounts.
    EXPECT_FALSE(std::filesystem::exists(Dir() / "host" / "accounts.db"));

    // Another data folder with the same keys: the same public key to pin, the same token key.
    const std::filesystem::path secondDir = Dir() / "second host";
    std::filesystem::create_directories(secondDir);
    // The clients check the host's public key and the hosts check each other's tokens, so a second
    // host can stand in for the first only with both key files. They are copied before it starts.
    for (const char* key : {"host.key", "token.key"}) {
        std::filesystem::copy_file(Dir() / "host" / key, secondDir / key);
    }
    ServicesHostOptions options = hostOptions;
    options.dataDir = secondDir;
    // Port 0 lets the system pick a free port, as the first host is still running on its own.
    options.port = 0;
    EmbeddedHost second;
    std::string error;
    ASSERT_TRUE(second.Start(options, &error)) << error;

    ServiceConnection connection("Test", second.Endpoint());
    sv::Envelope request;
    // The token was issued by the first host. The second accepts it because it has the same token
    // key and finds the session in the shared database.
    request.mutable_authenticate()->set_session_token(guest.sessionToken());
    const sv::Response answer = Ask(connection, request);
    ASSERT_EQ(sv::OK, answer.return_code()) << answer.debug_message();
    EXPECT_EQ(first.accountId, answer.account().account_id());
    // The credential file was also written for the first host; the second finds the same account
    // by it.
    AuthClient again(second.Endpoint(), Dir() / "guest");
    EXPECT_EQ(first.accountId, AwaitTask(again.SignInAnonymously(), [&] { again.Service(); }).accountId);
    second.Stop();
}

// A case takes a genuine token and returns the one to send. Plain function pointers suffice, as
// the lambdas below capture nothing.
struct TokenCase {
    const char* name;
    std::string (*make)(const std::string& token);
};

// GoogleTest finds this by the argument's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

class ForgedTokenTest : public AuthTest, public ::testing::WithParamInterface<TokenCase> {};

// Each case starts from a token the host would take, so a refusal comes from the change made to
// it. The client must also stay signed out afterwards.
TEST_P(ForgedTokenTest, IsRefused) {
    GamesService games(Endpoint(), Dir() / "player.json");
    const std::string forged = GetParam().make(IdToken(games));
    AuthClient auth(Endpoint(), Dir() / "unused");
    const AuthResult result = AwaitTask(auth.SignInWithGamesToken(forged), [&] { auth.Service(); });
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(32767, result.code);
    EXPECT_FALSE(auth.signedIn());
}

// "PayloadOfAnother" replaces what stands before the first dot and keeps the rest: "abc.def"
// becomes "ZmFrZQ.def", a signature that belongs to other content.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ForgedTokenTest,
    ::testing::Values(TokenCase{"Empty", [](const std::string&) { return std::string(); }},
                      TokenCase{"LastCharacterChanged",
                                [](const std::string& t) {
                                    std::string s = t;
                                    // The result differs from the original in every case: a final
                                    // "A" becomes "B", and any other character becomes "A".
                                    s.back() = s.back() == 'A' ? 'B' : 'A';
                                    return s;
                                }},
                      TokenCase{"PayloadOfAnother",
                                [](const std::string& t) { return "ZmFrZQ" + t.substr(t.find('.')); }},
                      TokenCase{"NotAToken", [](const std::string&) { return std::string("player-1"); }}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.name); });

// A client on the host's clock, which the test moves.
class ClockedAuthTest : public AuthTest {
protected:
    // The base set-up has already started a host on the machine's clock, so the clock is set and
    // the host restarted to take it. The client is made after that and given the same clock;
    // otherwise the two would disagree on when a token is due.
    void SetUp() override {
        AuthTest::SetUp();
        hostClock = [this] { return now.load(); };
        RestartHost();
        auth.emplace(Endpoint(), Dir() / "guest");
        auth->wallClock = hostClock;
    }

    // Services the client until its token is another than `token`.
    bool RenewedFrom(const std::string& token) {
        // Servicing the client is what lets it send the renewal and take the answer. Call this
        // only when the clock stands where a renewal is due, or it waits until PumpUntil gives up.
        return PumpUntil(
            [&] {
                auth->Service();
                return auth->sessionToken() != token;
            },
            {});
    }

    // Atomic because the host reads it on its own thread while the test moves it.
    std::atomic<int64_t> now{kStart};
    std::optional<AuthClient> auth;
};

TEST_F(ClockedAuthTest, ALiveSessionRenewsItsTokenBeforeItExpiresAndAnExpiredOneIsRefused) {
    const AuthResult first = AwaitTask(auth->SignInAnonymously(), [&] { auth->Service(); });
    ASSERT_TRUE(first.succeeded());
    const std::string firstToken = auth->sessionToken();
    const int64_t expiry = auth->sessionExpiresAtMillis();
    EXPECT_EQ(now.load() + 24 * kHour, expiry);

    // Two hours before the end is too early for a renewal. The loop services the client twenty
    // times, at least 40 ms in all, so that one sent by mistake would have time to arrive.
    now = expiry - 2 * kHour;
    for (int i = 0; i < 20; ++i) {
        auth->Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(firstToken, auth->sessionToken()) << "renewed long before it was due";

    // Half an hour before the end the renewal is due. The new 24 hours count from the moment of
    // renewal, not from the old expiry, so this token lasts 23.5 hours longer than the first.
    now = expiry - kHour / 2;
    ASSERT_TRUE(RenewedFrom(firstToken));
    EXPECT_EQ(now.load() + 24 * kHour, auth->sessionExpiresAtMillis());
    EXPECT_EQ(first.accountId, auth->accountId());

    // One millisecond past the first token's expiry. The renewed token belongs to the same session
    // and is still accepted, so a token's end is not the session's end.
    now = expiry + 1;
    EXPECT_EQ(sv::AUTHENTICATION_TICKET_EXPIRED, Authenticate(firstToken).return_code());
    EXPECT_EQ(sv::OK, Authenticate(auth->sessionToken()).return_code());
}

TEST_F(ClockedAuthTest, SignOutRevokesTheSessionWithEveryTokenRenewedFromIt) {
    const AuthResult first = AwaitTask(auth->SignInAnonymously(), [&] { auth->Service(); });
    ASSERT_TRUE(first.succeeded());
    const std::string signedIn = auth->sessionToken();
    // Moves the clock to where the client renews, so that the session has two client tokens before
    // it is signed out.
    now = auth->sessionExpiresAtMillis() - kHour / 2;
    ASSERT_TRUE(RenewedFrom(signedIn));
    // A further connection of the session, as the relay's, renews it too.
    const sv::Response further = Authenticate(signedIn);
    ASSERT_EQ(sv::OK, further.return_code());
    // Three tokens of one session: the one from the sign-in, the client's renewal of it, and the
    // one the further connection received. Signing out must end all of them, whichever the client
    // holds at the time.
    const std::vector<std::string> tokens{signedIn, auth->sessionToken(), further.account().session_token()};
    AuthClient other(Endpoint(), Dir() / "other");
    ASSERT_TRUE(AwaitTask(other.SignInAnonymously(), [&] { other.Service(); }).succeeded());

    auth->SignOut();
    // Answered after the sign-out on the same connection: it is done once this is.
    ASSERT_EQ(first.accountId, AwaitTask(auth->SignInAnonymously(), [&] { auth->Service(); }).accountId);
    // All three are refused with the answer for a revoked session, not the one for an expired
    // token: by the clock each of them is still within its time.
    for (const std::string& token : tokens) {
        const sv::Response refused = Authenticate(token);
        EXPECT_EQ(sv::INVALID_AUTHENTICATION, refused.return_code());
        EXPECT_EQ("the session was signed out or revoked", refused.debug_message());
    }
    EXPECT_EQ(sv::OK, Authenticate(auth->sessionToken()).return_code()) << "the new session";
    EXPECT_EQ(sv::OK, Authenticate(other.sessionToken()).return_code()) << "another account's";
}

// Sessions that end 36 hours after their sign-in.
class LifetimeTest : public ClockedAuthTest {
protected:
    // The lifetime has to be set before the base set-up, as the host takes its settings when it
    // starts.
    void SetUp() override {
        hostOptions.sessionLifetimeMillis = 36 * kHour;
        ClockedAuthTest::SetUp();
    }
};

TEST_F(LifetimeTest, RenewalNeverPassesTheSessionsLifetimeAndAfterItTheTokenIsRefusedExpired) {
    ASSERT_TRUE(AwaitTask(auth->SignInAnonymously(), [&] { auth->Service(); }).succeeded());
    // The first token is bounded by its own 24 hours, which end before the 36 of the session.
    EXPECT_EQ(kStart + 24 * kHour, auth->sessionExpiresAtMillis());

    std::string token = auth->sessionToken();
    // At hour 23 a full token would last to hour 47, and at hour 35 to hour 59; both are cut to
    // hour 36. Each round uses the token of the round before, which is still valid then: the first
    // ends at hour 24, the second at hour 36.
    for (const int64_t hours : {23, 35}) {
        now = kStart + hours * kHour;
        const sv::Response renewed = Authenticate(token);
        ASSERT_EQ(sv::OK, renewed.return_code()) << "at hour " << hours;
        EXPECT_EQ(kStart + 36 * kHour, renewed.account().session_expires_at_millis()) << "at hour " << hours;
        token = renewed.account().session_token();
    }
    // Exactly at hour 36 the session is already over: the end itself no longer belongs to the
    // lifetime.
    now = kStart + 36 * kHour;
    const sv::Response ended = Authenticate(token);
    EXPECT_EQ(sv::AUTHENTICATION_TICKET_EXPIRED, ended.return_code());
    EXPECT_EQ("the session reached its lifetime; sign in again", ended.debug_message());
}

// One way for a session to end, with the code and message the host must then give. The same pair
// is looked for in the client's log.
struct EndCase {
    const char* name;
    bool revoked;  // signed out elsewhere, rather than run to its lifetime
    int32_t code;  // the renewal's refusal
    const char* says;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionEndTest : public LifetimeTest, public ::testing::WithParamInterface<EndCase> {
protected:
    // Ends the session of the token as the case says, with the clock where its renewal is due.
    void End(const std::string& token) {
        // The sign-out goes through a connection the client knows nothing of, so the client learns
        // of it only when it tries to renew. The connection has to authenticate with the token
        // first, as a sign-out ends the session its connection is signed in with.
        if (GetParam().revoked) {
            ServiceConnection connection("Test", Endpoint());
            sv::Envelope authenticate;
            authenticate.mutable_authenticate()->set_session_token(token);
            ASSERT_EQ(sv::OK, Ask(connection, authenticate).return_code());
            sv::Envelope signOut;
            signOut.mutable_sign_out();
            ASSERT_EQ(sv::OK, Ask(connection, signOut).return_code());
            // At hour 23.5 the renewal is due, but the token lasts until hour 24. The refusal
            // therefore comes from the revocation and not from an expired token.
            now = kStart + 23 * kHour + kHour / 2;
        } else {
            // At hour 36 the lifetime has run out, so the renewal that the client now tries is
            // refused as expired.
            now = kStart + 36 * kHour;
        }
    }

    // Services the client until it logged `message`.
    bool Logged(LogLevel level, const std::string& message) {
        // The client renews by itself while it is serviced, so its log is the sign that the
        // refusal has arrived.
        return PumpUntil(
            [&] {
                auth->Service();
                return log.Contains(level, message);
            },
            {});
    }

    // A member, so it is capturing before SetUp() starts the host and sees every message of the
    // test.
    LogCapture log;
};

// A guest has a credential to fall back on. The client first reports the refused renewal, then
// gets a new session for the same account without the game asking for a sign-in.
TEST_P(SessionEndTest, AGuestSignsInAgainByItselfToTheSameAccount) {
    const AuthResult first = AwaitTask(auth->SignInAnonymously(), [&] { auth->Service(); });
    ASSERT_TRUE(first.succeeded());
    const std::string ended = auth->sessionToken();
    End(ended);

    ASSERT_TRUE(Logged(LogLevel::Info, "Auth: the session of " + first.accountId + " ended (" +
                                           std::to_string(GetParam().code) + "): " + GetParam().says +
                                           "; signing in again with the guest credential"));
    ASSERT_TRUE(
        Logged(LogLevel::Info, "Auth: signed in again as " + first.accountId + " with a new session"));
    EXPECT_EQ(first.accountId, auth->accountId());
    // The new session has a full 24 hours from the present clock. The ended token stays refused
    // with the code of its case, so the return of the guest does not revive the old session.
    EXPECT_EQ(now.load() + 24 * kHour, auth->sessionExpiresAtMillis());
    EXPECT_EQ(GetParam().code, Authenticate(ended).return_code());
    EXPECT_EQ(sv::OK, Authenticate(auth->sessionToken()).return_code());
}

// A games account has no guest credential, so the client cannot sign in again alone. It logs a
// warning and leaves the next step to the game.
TEST_P(SessionEndTest, AGamesAccountIsLeftToTheGamesNextSignIn) {
    GamesService games(Endpoint(), Dir() / "player.json");
    const AuthResult first = AwaitTask(auth->SignInWithGamesToken(IdToken(games)), [&] { auth->Service(); });
    ASSERT_TRUE(first.succeeded());
    const std::string ended = auth->sessionToken();
    End(ended);

    ASSERT_TRUE(Logged(LogLevel::Warning, "Auth: the session of " + first.accountId +
                                              " could not be renewed (" + std::to_string(GetParam().code) +
                                              "): " + GetParam().says));
    // The client keeps its account and its old token, although the host no longer accepts that
    // token.
    EXPECT_TRUE(auth->signedIn());
    EXPECT_EQ(ended, auth->sessionToken());
}

INSTANTIATE_TEST_SUITE_P(Ends, SessionEndTest,
                         ::testing::Values(EndCase{"Lifetime", false, sv::AUTHENTICATION_TICKET_EXPIRED,
                                                   "the session reached its lifetime; sign in again"},
                                           EndCase{"SignedOutElsewhere", true, sv::INVALID_AUTHENTICATION,
                                                   "the session was signed out or revoked"}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return std::string(info.param.name);
                         });

// Runs the operator tool against the accounts of a running host. The host has to notice the change
// without a restart, which the refused tokens show.
TEST_P(AuthBackendTest, TheToolRevokesEverySessionOfAnAccountWhileTheHostRuns) {
    // Two devices of one guest, and a further connection of one of them.
    AuthClient phone(Endpoint(), Dir() / "guest");
    AuthClient tablet(Endpoint(), Dir() / "guest");
    const AuthResult account = AwaitTask(phone.SignInAnonymously(), [&] { phone.Service(); });
    ASSERT_TRUE(account.succeeded());
    ASSERT_TRUE(AwaitTask(tablet.SignInAnonymously(), [&] { tablet.Service(); }).succeeded());
    // A connection made with the phone's token joins the phone's session and gets a token of its
    // own. So there are three tokens but only two sessions, and the tool reports 2.
    const sv::Response further = Authenticate(phone.sessionToken());
    ASSERT_EQ(sv::OK, further.return_code());
    AuthClient other(Endpoint(), Dir() / "other");
    ASSERT_TRUE(AwaitTask(other.SignInAnonymously(), [&] { other.Service(); }).succeeded());

    const std::string where = ToolWhere();
    const ToolOutput revoked = RunTool("accounts revoke " + account.accountId + where);
    EXPECT_EQ(0, revoked.status);
    EXPECT_EQ("revoked 2 session(s) of " + account.accountId + "\n", revoked.out);
    for (const std::string& token :
         {phone.sessionToken(), tablet.sessionToken(), further.account().session_token()}) {
        EXPECT_EQ(sv::INVALID_AUTHENTICATION, Authenticate(token).return_code());
    }
    // The revocation is bound to one account; the session of the other guest goes on.
    EXPECT_EQ(sv::OK, Authenticate(other.sessionToken()).return_code());
    // A second run finds no usable session left and reports 0, which is no error.
    EXPECT_EQ("revoked 0 session(s) of " + account.accountId + "\n",
              RunTool("accounts revoke " + account.accountId + where).out);
}

// The arguments of one command that the tool must refuse, with its exit status and a part of what
// it says.
struct ToolCase {
    const char* name;
    std::string args;  // "DATA" stands for the host's data folder
    int status;
    const char* says;  // on standard error
};

void PrintTo(const ToolCase& c, std::ostream* os) {
    *os << c.name;
}

class AccountsToolTest : public AuthTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(AccountsToolTest, RefusesWithAClearLine) {
    std::string args = GetParam().args;
    // The folder is known only once the test runs, so the placeholder is filled in here. Only the
    // first one is replaced: in "TwoFolders" the second stays the plain word DATA, which is
    // enough, as a second --data is refused by itself.
    if (const size_t at = args.find("DATA"); at != std::string::npos) {
        args.replace(at, 4, "'" + (Dir() / "host").string() + "'");
    }
    const ToolOutput refused = RunTool(args, true);
    EXPECT_EQ(GetParam().status, refused.status);
    EXPECT_NE(std::string::npos, refused.out.find(GetParam().says)) << refused.out;
}

// Status 1 is for a command that was understood but found no account or no store; status 2 is for
// a command line that is wrong in itself.
INSTANTIATE_TEST_SUITE_P(
    Refusals, AccountsToolTest,
    ::testing::Values(
        ToolCase{"UnknownAccount", "accounts revoke nobody --data DATA", 1, "no account nobody"},
        ToolCase{"NoAccountStore", "accounts revoke nobody --data /nonexistent", 1,
                 "no account store /nonexistent/accounts.db"},
        ToolCase{"NoDataFolder", "accounts revoke nobody", 2, "usage:"},
        ToolCase{"NoAccount", "accounts revoke --data DATA", 2, "usage:"},
        ToolCase{"UnknownVerb", "accounts forget nobody --data DATA", 2, "usage:"},
        ToolCase{"TwoFolders", "accounts revoke nobody --data DATA --data DATA", 2, "give one --data DIR"}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

// Signing out drops the session but not the guest credential. The same client can therefore sign
// in again and reach the same account.
TEST_P(AuthBackendTest, SignOutForgetsTheSessionAndAGuestComesBackToItsAccount) {
    AuthClient auth(Endpoint(), Dir() / "guest");
    const AuthResult first = AwaitTask(auth.SignInAnonymously(), [&] { auth.Service(); });
    ASSERT_TRUE(first.succeeded());
    auth.SignOut();
    EXPECT_FALSE(auth.signedIn());
    EXPECT_TRUE(auth.sessionToken().empty());
    EXPECT_EQ(first.accountId, AwaitTask(auth.SignInAnonymously(), [&] { auth.Service(); }).accountId);
}

TEST_F(AuthTest, SignOutEndsTheSessionOnItsOtherConnectionsToo) {
    // Starts before the player signs in, so the host's line about the relay connection cannot be
    // missed.
    LogCapture log;
    auto player = SignedIn("player");
    ConnectRelay(*player);
    player->auth->SignOut();
    // The relay's connection signed in with the same session: it is signed out with it.
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Compares only the end of the message, as its beginning names the connection. Waiting
            // for it matters: the sign-out and the room request travel on different connections,
            // and a request sent at once could reach the host first.
            for (const auto& entry : log.Entries()) {
                if (entry.message.ends_with("signed out with its session")) {
                    return true;
                }
            }
            return false;
        },
        {player.get()}));
    EnterRoomParams room;
    room.RoomName = "after";
    // The relay connection is still open but has no account any more, so creating a room is
    // refused for its state.
    EXPECT_EQ(sv::NOT_ALLOWED_IN_STATE, Await(*player, RealtimeOperation::CreateRoom,
                                              [&] { return player->realtime->OpCreateRoom(room); }));
}

TEST_P(AuthBackendTest, ADisplayNameIsKeptForTheNextSignInAndBounded) {
    AuthClient auth(Endpoint(), Dir() / "guest");
    ASSERT_TRUE(AwaitTask(auth.SignInAnonymously(), [&] { auth.Service(); }).succeeded());
    EXPECT_TRUE(AwaitTask(auth.UpdateDisplayName("Kim"), [&] { auth.Service(); }));
    // 65 characters is one over the bound. Neither this name nor the empty one may replace "Kim",
    // which the fresh sign-in below checks.
    EXPECT_FALSE(AwaitTask(auth.UpdateDisplayName(std::string(65, 'k')), [&] { auth.Service(); }));
    EXPECT_FALSE(AwaitTask(auth.UpdateDisplayName(""), [&] { auth.Service(); }));
    EXPECT_EQ("Kim", Guest("guest").displayName);
}

// A name to try, with the answer the host must give to it on both ways in.
struct NameCase {
    const char* name;
    std::string displayName;
    int32_t code;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayNameTest : public AuthTest, public ::testing::WithParamInterface<NameCase> {};

// As a new name of a signed-in account and as a games player's name.
TEST_P(DisplayNameTest, ControlCharactersAreRefused) {
    ServiceConnection connection("Test", Endpoint());
    sv::Envelope guest;
    // The request has no fields to fill; taking the mutable message is what marks it as the one
    // being sent.
    guest.mutable_sign_in_guest();
    ASSERT_EQ(sv::OK, Ask(connection, guest).return_code());
    sv::Envelope rename;
    rename.mutable_set_display_name()->set_display_name(GetParam().displayName);
    const sv::Response renamed = Ask(connection, rename);
    EXPECT_EQ(GetParam().code, renamed.return_code()) << renamed.debug_message();

    // The secret of 64 bytes is within its bounds, so only the name can decide the answer. Both
    // ways in must give the same code, or a name refused in one could come in through the other.
    EXPECT_EQ(GetParam().code, Ask(connection, Registration(64, GetParam().displayName)).return_code());
    if (GetParam().code == sv::INVALID_OPERATION) {
        EXPECT_NE(std::string::npos, renamed.debug_message().find("control character"))
            << renamed.debug_message();
    }
}

// In UTF-8 the second group of control characters runs from C2 80 to C2 9F, so "LastC1" is the
// last one refused and the no-break space, C2 A0, is the first character allowed after it. "Nul"
// gives its length of 3 because a plain literal would end at the zero byte and leave "K". The last
// case has 65 bytes, one too many, and gets its own code.
INSTANTIATE_TEST_SUITE_P(
    Names, DisplayNameTest,
    ::testing::Values(NameCase{"Plain", "Kim", sv::OK}, NameCase{"Accented", "Jos\xc3\xa9", sv::OK},
                      NameCase{"NoBreakSpace", "Kim\xc2\xa0Lee", sv::OK},
                      NameCase{"Backslash", "K\\m", sv::OK},
                      NameCase{"Newline", "Kim\nHost: stopped", sv::INVALID_OPERATION},
                      NameCase{"Nul", std::string("K\0m", 3), sv::INVALID_OPERATION},
                      NameCase{"Escape", "\x1b[2JKim", sv::INVALID_OPERATION},
                      NameCase{"Delete", "Kim\x7f", sv::INVALID_OPERATION},
                      NameCase{"NextLine", "Kim\xc2\x85", sv::INVALID_OPERATION},
                      NameCase{"LastC1", "\xc2\x9fKim", sv::INVALID_OPERATION},
                      NameCase{"OverItsBound", std::string(65, 'k'), sv::FIELD_TOO_LARGE}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// A length for the player secret and the code the registration must get.
struct SecretCase {
    const char* name;
    size_t bytes;
    int32_t code;
};

void PrintTo(const SecretCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerSecretTest : public AuthTest, public ::testing::WithParamInterface<SecretCase> {};

TEST_P(PlayerSecretTest, IsBetweenItsBounds) {
    ServiceConnection connection("Test", Endpoint());
    const sv::Response answer = Ask(connection, Registration(GetParam().bytes, "Kim"));
    EXPECT_EQ(GetParam().code, answer.return_code());
    // Too short and too long have different codes, but the message names both bounds in either
    // case.
    if (GetParam().code != sv::OK) {
        EXPECT_NE(std::string::npos, answer.debug_message().find("the player secret must be 32 to 512 bytes"))
            << answer.debug_message();
    }
}

// Each bound is tried on both sides: 31 and 32 bytes at the lower end, 512 and 513 at the upper.
// Empty is refused as too short, not treated as a missing secret with a code of its own.
INSTANTIATE_TEST_SUITE_P(
    Secrets, PlayerSecretTest,
    ::testing::Values(SecretCase{"Empty", 0, sv::INVALID_OPERATION},
                      SecretCase{"OneShort", 31, sv::INVALID_OPERATION}, SecretCase{"Shortest", 32, sv::OK},
                      SecretCase{"Longest", 512, sv::OK}, SecretCase{"OneOver", 513, sv::FIELD_TOO_LARGE}),
    [](const ::testing::TestParamInfo<SecretCase>& info) { return std::string(info.param.name); });

// The client has not signed in, so there is no account to link and the attempt must finish as
// failed instead of waiting.
TEST_F(AuthTest, LinkingWithoutASignedInAccountFails) {
    AuthClient auth(Endpoint(), Dir() / "guest");
    EXPECT_FALSE(AwaitTask(auth.LinkWithGamesToken("any"), [&] { auth.Service(); }).succeeded());
}

}  // namespace

// An account id and whether the host may give it to a new account.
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

// Only the ending counts. "aB3dE6gH9jK2mN5pQ8sTDeviceID" is refused because it would name the
// device document of account "aB3dE6gH9jK2mN5pQ8sT", while the same word in the middle of an id
// does no harm. The empty id is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Ids, AccountIdTest,
    ::testing::Values(AccountIdCase{"Plain", "aB3dE6gH9jK2mN5pQ8sT1vW4yZ7b", true},
                      AccountIdCase{"DeviceIDInside", "aB3dE6gHDeviceIDmN5pQ8sT1vW4", true},
                      AccountIdCase{"EndsInDeviceID", "aB3dE6gH9jK2mN5pQ8sTDeviceID", false},
                      AccountIdCase{"OnlyDeviceID", "DeviceID", false}, AccountIdCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<AccountIdCase>& info) { return std::string(info.param.name); });

// Ties the generator to the rule above: a new id has 28 characters, like the full-length examples,
// and passes the same check.
TEST(AccountIdTest, AFreshIdIsIssuable) {
    const std::string id = AccountStore::NewAccountId();
    EXPECT_EQ(28u, id.size());
    EXPECT_TRUE(AccountStore::IsIssuable(id));
}
