#pragma once

// The game started headless with the automation channel, driven over its standard input and
// output as a test or a bot drives it.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

extern char** environ;

// One `sparkduel --headless --automation` process with its own profile folder.
class HeadlessGame : public ::testing::Test {
protected:
    // Arguments after the profile, for every game this fixture starts.
    virtual std::vector<std::string> ExtraArguments() const { return {}; }

    void SetUp() override {
        // A game that ended early must fail the test, not kill it on the next write.
        std::signal(SIGPIPE, SIG_IGN);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sparkduel-automation-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        profile = pattern;

        int in[2];
        int out[2];
        ASSERT_EQ(::pipe(in), 0);
        ASSERT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1]}) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
        std::string game = SPARKDUEL_GAME;
        std::string profileArg = profile.string();
        std::vector<char*> argv{game.data(), const_cast<char*>("--headless"),
                                const_cast<char*>("--automation"), const_cast<char*>("--profile"),
                                profileArg.data()};
        std::vector<std::string> extra = ExtraArguments();
        for (std::string& arg : extra) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        int spawned = posix_spawn(&m_pid, game.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_commands = ::fdopen(in[1], "w");
        m_answers = ::fdopen(out[0], "r");
        ASSERT_EQ(spawned, 0) << "cannot start " << game;
    }

    void TearDown() override {
        if (m_commands) {
            std::fclose(m_commands);
        }
        if (m_answers) {
            std::fclose(m_answers);
        }
        // Closed input makes the game quit by itself; this waits for it.
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        std::filesystem::remove_all(profile);
    }

    // Sends a command line and reads its answer; null when the game said nothing more.
    nlohmann::json Ask(const std::string& line) {
        std::fprintf(m_commands, "%s\n", line.c_str());
        std::fflush(m_commands);
        std::string answer;
        for (int c = std::fgetc(m_answers); c != EOF && c != '\n'; c = std::fgetc(m_answers)) {
            answer.push_back(static_cast<char>(c));
        }
        return answer.empty() ? nlohmann::json() : nlohmann::json::parse(answer);
    }

    // The game's exit status once it has ended.
    int ExitStatus() {
        int status = 0;
        EXPECT_EQ(::waitpid(m_pid, &status, 0), m_pid);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path profile;

private:
    pid_t m_pid = -1;
    FILE* m_commands = nullptr;
    FILE* m_answers = nullptr;
};
