#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// The subcommands of sparkduel-tool. Each command's file registers itself with a static
// ToolRegistry::Entry, so adding a command touches nothing else.
class ToolRegistry {
public:
    using Run = std::function<int(const std::vector<std::string>& args)>;

    struct Command {
        std::string summary;  // one line per usage form, for the help text
        Run run;
    };

    struct Entry {
        Entry(const std::string& name, const std::string& summary, Run run);
    };

    static std::map<std::string, Command>& Commands();
};
