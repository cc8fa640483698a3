// The developer and operator tool: one subcommand per job.
#include <iostream>
#include <string>
#include <vector>

#include "tool/ToolRegistry.h"

namespace {

// Runs the registered command named by the first argument, passes it the remaining arguments and
// returns its result as the exit code. The help text is built from the same registry; it goes to
// standard output when asked for, and to standard error with code 2 when the command is missing or
// unknown.
void PrintUsage(std::ostream& out) {
    out << "usage: sparkduel-tool COMMAND [ARGS]\n"
           "commands:\n"
           "  help\n"
           "      print this help\n";
    for (const auto& [name, command] : ToolRegistry::Commands()) {
        out << "  " << name << "\n" << command.summary;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(std::cerr);
        return 2;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(std::cout);
        return 0;
    }
    auto& commands = ToolRegistry::Commands();
    auto it = commands.find(name);
    if (it == commands.end()) {
        std::cerr << "sparkduel-tool: unknown command " << name << "\n";
        PrintUsage(std::cerr);
        return 2;
    }
    return it->second.run(std::vector<std::string>(argv + 2, argv + argc));
}
