#pragma once

// A program run to its end with no shell between, one of its streams kept.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

struct ChildRun {
    bool started = false;
    int status = -1;   // the exit status; -1 when it did not start or did not exit
    std::string said;  // what it wrote on the kept stream

    bool Succeeded() const { return started && status == 0; }
};

// Runs `words` (the program first: a path, or a name looked up on PATH), keeping what it writes on
// `stream` (STDOUT_FILENO or STDERR_FILENO).
inline ChildRun RunChild(std::vector<std::string> words, int stream) {
    ChildRun run;
    int pipeEnds[2];
    if (words.empty() || ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], stream);
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    run.started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) {
        run.said.append(chunk, static_cast<size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (run.started && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    return run;
}
