#pragma once

// A headless game started with the automation channel, driven over its standard input and output
// as a test or a bot drives it.
#include <fcntl.h>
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

// One `sparkduel --headless --automation --profile DIR [more...]` process. Closing its input
// (Close, or the destructor) makes the game quit by itself; the destructor waits for it.
class GameProcess {
public:
    explicit GameProcess(const std::filesystem::path& profile, std::vector<std::string> more = {}) {
        int in[2];
        int out[2];
        // Close-on-exec: a game or host started later must not hold this game's input open, or
        // closing it would never end this game.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "cannot make the pipes to the game";
            return;
        }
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
        for (std::string& arg : more) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&m_pid, game.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_commands = ::fdopen(in[1], "w");
        m_answers = ::fdopen(out[0], "r");
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << game;
            m_pid = -1;
        }
    }
    ~GameProcess() {
        Close();
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Sends a command line and reads its answer; null when the game said nothing more.
    nlohmann::json Ask(const std::string& line) {
        if (m_commands == nullptr || m_answers == nullptr) {
            return nlohmann::json();
        }
        std::fprintf(m_commands, "%s\n", line.c_str());
        std::fflush(m_commands);
        return ReadAnswer();
    }

    // Sends the lines together and reads their answers in order: commands answered at once then
    // cost one frame between them, not one each.
    std::vector<nlohmann::json> AskAll(const std::vector<std::string>& lines) {
        std::vector<nlohmann::json> answers;
        if (m_commands == nullptr || m_answers == nullptr) {
            answers.resize(lines.size());
            return answers;
        }
        for (const std::string& line : lines) {
            std::fprintf(m_commands, "%s\n", line.c_str());
        }
        std::fflush(m_commands);
        for (size_t i = 0; i < lines.size(); ++i) {
            answers.push_back(ReadAnswer());
        }
        return answers;
    }

    void Close() {
        if (m_commands) {
            std::fclose(m_commands);
            m_commands = nullptr;
        }
        if (m_answers) {
            std::fclose(m_answers);
            m_answers = nullptr;
        }
    }

    // Ends the game at once, as a phone that dies or a game the system kills: no quit, no goodbye
    // to the host.
    void Kill() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        Close();
    }

    // The game's exit status once it has ended.
    int ExitStatus() {
        int status = 0;
        EXPECT_EQ(::waitpid(m_pid, &status, 0), m_pid);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    nlohmann::json ReadAnswer() {
        std::string answer;
        for (int c = std::fgetc(m_answers); c != EOF && c != '\n'; c = std::fgetc(m_answers)) {
            answer.push_back(static_cast<char>(c));
        }
        return answer.empty() ? nlohmann::json() : nlohmann::json::parse(answer);
    }

    pid_t m_pid = -1;
    FILE* m_commands = nullptr;
    FILE* m_answers = nullptr;
};

// A fresh profile folder for each test, removed at the end.
class FreshProfile : public ::testing::Test {
protected:
    void SetUp() override {
        // A game that ended early must fail the test, not kill it on the next write.
        std::signal(SIGPIPE, SIG_IGN);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sparkduel-automation-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        profile = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(profile); }

    std::filesystem::path profile;
};
