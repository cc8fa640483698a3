// sparkduel-server as its own process: it serves on loopback, stops cleanly on SIGTERM and SIGINT,
// keeps its accounts across restarts, and promises no account it could not store.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "HostProcess.h"
#include "platform/engine/MainThread.h"
#include "platform/services/AuthClient.h"

namespace {

// Runs a sign-in to its end on the calling thread: the loop calls Service between looks at the
// task and gives up after 15 seconds. The client lives only as long as this call, so each sign-in
// uses a new one, and only the credential path ties two calls together.
AuthResult GuestSignIn(const ServiceEndpoint& endpoint, const std::filesystem::path& credential) {
    AuthClient auth(endpoint, credential);
    Task<AuthResult> task = auth.SignInAnonymously();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!task.IsDone() && std::chrono::steady_clock::now() < until) {
        auth.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Result is read only from a finished task; a sign-in that ran out of time yields a default
    // AuthResult instead.
    return task.IsDone() ? task.Result() : AuthResult{};
}

// An empty string stands for any sign-in that did not succeed, so callers must rule it out before
// comparing accounts.
std::string GuestAccount(const ServiceEndpoint& endpoint, const std::filesystem::path& credential) {
    const AuthResult result = GuestSignIn(endpoint, credential);
    return result.succeeded() ? result.accountId : std::string();
}

struct StopCase {
    const char* name;
    int signal;
};

class ServicesHostProcess : public ::testing::TestWithParam<StopCase> {
protected:
    void SetUp() override {
        MainThread::Bind();
        // The process id keeps test processes running at once apart. Tests within one process
        // share the path, so it is emptied before and after each.
        dir = std::filesystem::temp_directory_path() / ("sparkduel_host_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_P(ServicesHostProcess, StopsCleanlyAndKeepsItsAccountsForTheNextRun) {
    std::string account;
    {
        HostProcess host(dir / "data");
        const ServiceEndpoint endpoint = host.Endpoint();
        ASSERT_TRUE(endpoint.hostKey);
        // The credential lies beside the host's data directory, and the second run below is given
        // both paths again.
        account = GuestAccount(endpoint, dir / "credential");
        ASSERT_FALSE(account.empty());
        // Waiting for this line before stopping the host makes sure the guest's departure, not the
        // shutdown, closed the connection.
        EXPECT_FALSE(host.WaitFor(std::regex("closed \\(was " + account + "\\): left$")).empty());
        EXPECT_EQ(0, host.Stop(GetParam().signal));
        EXPECT_FALSE(host.WaitFor(std::regex("Host: stopped")).empty());
    }
    HostProcess again(dir / "data");
    const ServiceEndpoint endpoint = again.Endpoint();
    EXPECT_EQ(account, GuestAccount(endpoint, dir / "credential"));
    EXPECT_FALSE(again.WaitFor(std::regex("signed in as " + account + " \\(guest\\)")).empty());
    EXPECT_EQ(0, again.Stop(SIGTERM));
}

INSTANTIATE_TEST_SUITE_P(Signals, ServicesHostProcess,
                         ::testing::Values(StopCase{"Terminate", SIGTERM}, StopCase{"Interrupt", SIGINT}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });

// A disk that fills: the host may no longer grow its files past what they hold now and a little.
// New guests keep coming; each one told it has an account must find it again after a restart.
TEST_F(ServicesHostProcess, AGuestToldItHasAnAccountFindsItAfterTheAccountStoreRanOutOfRoom) {
    std::vector<std::pair<std::filesystem::path, std::string>> answered;
    AuthResult refused;
    {
        HostProcess host(dir / "data");
        const ServiceEndpoint endpoint = host.Endpoint();
        ASSERT_TRUE(endpoint.hostKey);
        ASSERT_FALSE(GuestAccount(endpoint, dir / "first").empty());
        const auto journal =
            static_cast<rlim_t>(std::filesystem::file_size(dir / "data" / "accounts.db-wal"));
        // The limit holds for each file separately, not for their sum: with a journal of 40,000
        // bytes, no file may be written past 105,536. Soft and hard limits are equal, so an
        // unprivileged host cannot raise its own again.
        const rlimit room{journal + 64 * 1024, journal + 64 * 1024};
        ASSERT_EQ(0, prlimit(host.pid(), RLIMIT_FSIZE, &room, nullptr));
        // Each guest has its own credential path. The loop ends at the first result with a nonzero
        // code, or after 200 guests if none comes.
        for (int i = 0; i < 200 && refused.code == 0; ++i) {
            const std::filesystem::path credential = dir / ("guest" + std::to_string(i));
            const AuthResult result = GuestSignIn(endpoint, credential);
            if (result.succeeded()) {
                answered.emplace_back(credential, result.accountId);
            } else {
                refused = result;
            }
        }
        EXPECT_EQ(-1, refused.code) << "every sign-in was answered, though the store could not keep them all";
        EXPECT_FALSE(host.WaitFor(std::regex("account store could not commit")).empty());
        // The host goes on serving what needs no new room.
        EXPECT_FALSE(GuestAccount(endpoint, dir / "first").empty());
    }
    // The file size limit belonged to the first process, so this one starts without it.
    HostProcess again(dir / "data");
    const ServiceEndpoint endpoint = again.Endpoint();
    for (const auto& [credential, account] : answered) {
        EXPECT_EQ(account, GuestAccount(endpoint, credential)) << credential;
    }
}

}  // namespace
