#pragma once

// sparkduel-server as a child process on a loopback port, its standard error read as it comes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/SecureChannel.h"
#include "platform/services/ServiceEndpoint.h"

extern char** environ;

// One run of the host binary, its standard error read as it comes.
class HostProcess {
public:
    // `listen` is the address to take ("127.0.0.1:0": any free port); `more` follows the data folder.
    explicit HostProcess(const std::filesystem::path& data, const std::string& listen = "127.0.0.1:0",
                         const std::vector<std::string>& more = {}) {
        int fds[2];
        // Close-on-exec, so that no game started later keeps the host's log open.
        EXPECT_EQ(0, pipe2(fds, O_CLOEXEC));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> words{SPARKDUEL_SERVER, "--listen", listen, "--data", data.string()};
        words.insert(words.end(), more.begin(), more.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        EXPECT_EQ(0, posix_spawn(&m_pid, SPARKDUEL_SERVER, &actions, nullptr, argv.data(), environ));
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_fd = fds[0];
    }
    ~HostProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_fd);
    }

    // Reads the log until `pattern` matches a line; the match, or none after a generous wait.
    std::smatch WaitFor(const std::regex& pattern) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < until) {
            size_t end;
            while ((end = m_buffer.find('\n', m_scanned)) != std::string::npos) {
                m_lines.push_back(m_buffer.substr(m_scanned, end - m_scanned));
                m_scanned = end + 1;
                std::smatch match;
                if (std::regex_search(m_lines.back(), match, pattern)) {
                    return match;
                }
            }
            pollfd fd{m_fd, POLLIN, 0};
            if (poll(&fd, 1, 50) > 0) {
                char chunk[4096];
                ssize_t n = read(m_fd, chunk, sizeof chunk);
                if (n <= 0) {
                    break;
                }
                m_buffer.append(chunk, static_cast<size_t>(n));
            }
        }
        return {};
    }

    // Sends a signal that does not end the host (SIGSTOP, SIGCONT).
    void Signal(int signal) { kill(m_pid, signal); }

    // Sends the signal and returns the exit status.
    int Stop(int signal) {
        kill(m_pid, signal);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    ServiceEndpoint Endpoint() {
        std::smatch match =
            WaitFor(std::regex("listening on 127\\.0\\.0\\.1:(\\d+) .*public key ([0-9a-f]{64})"));
        ServiceEndpoint endpoint;
        if (match.size() == 3) {
            endpoint.host = "127.0.0.1";
            endpoint.port = static_cast<uint16_t>(std::stoi(match[1]));
            endpoint.hostKey = SecureChannel::FromHex(match[2].str());
        }
        return endpoint;
    }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_buffer;
    size_t m_scanned = 0;
    std::vector<std::string> m_lines;
};
