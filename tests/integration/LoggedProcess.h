#pragma once

// A program of this build as a child process, its standard error (its log) read as it comes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

class LoggedProcess {
public:
    // Starts `program` with `args` (no shell between).
    LoggedProcess(const std::string& program, std::vector<std::string> args) {
        int fds[2];
        // Close-on-exec, so that no process started later keeps this one's log open.
        EXPECT_EQ(0, pipe2(fds, O_CLOEXEC));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string path = program;
        std::vector<char*> argv{path.data()};
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        EXPECT_EQ(0, posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ)) << program;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_fd = fds[0];
    }
    ~LoggedProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_fd);
    }
    LoggedProcess(const LoggedProcess&) = delete;
    LoggedProcess& operator=(const LoggedProcess&) = delete;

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

    // Sends a signal that does not end the process (SIGSTOP, SIGCONT).
    void Signal(int signal) { kill(m_pid, signal); }
    pid_t pid() const { return m_pid; }

    // Sends the signal and returns the exit status.
    int Stop(int signal) {
        kill(m_pid, signal);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_buffer;
    size_t m_scanned = 0;
    std::vector<std::string> m_lines;
};
