// sparkduel-server as its own process: it serves on loopback, stops cleanly on SIGTERM and SIGINT,
// and keeps its accounts across restarts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "HostProcess.h"
#include "platform/engine/MainThread.h"
#include "platform/services/AuthClient.h"

namespace {

std::string GuestAccount(const ServiceEndpoint& endpoint, const std::filesystem::path& credential) {
    AuthClient auth(endpoint, credential);
    Task<AuthResult> task = auth.SignInAnonymously();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!task.IsDone() && std::chrono::steady_clock::now() < until) {
        auth.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return task.IsDone() && task.Result().succeeded() ? task.Result().accountId : std::string();
}

struct StopCase {
    const char* name;
    int signal;
};

class ServicesHostProcess : public ::testing::TestWithParam<StopCase> {
protected:
    void SetUp() override {
        MainThread::Bind();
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
        account = GuestAccount(endpoint, dir / "credential");
        ASSERT_FALSE(account.empty());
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

}  // namespace
