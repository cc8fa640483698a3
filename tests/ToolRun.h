#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct ToolOutput {
    int status;
    std::string out;
};

// The tool this build makes, run as an operator runs it: its exit status and what it wrote on
// standard output (or, with `errors`, on standard error alone).
inline ToolOutput RunTool(const std::string& args, bool errors = false) {
    const std::string command =
        std::string(SPARKDUEL_TOOL) + " " + args + (errors ? " 2>&1 >/dev/null" : " 2>/dev/null");
    ToolOutput result{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        result.out += buffer.data();
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
