/*
 * Keeps the map of subcommands that static entries fill before main runs; the map is a
 * function-local static, so the first entry creates it whatever the file order.
 */
#include "tool/ToolRegistry.h"

ToolRegistry::Entry::Entry(const std::string& name, const std::string& summary, Run run) {
    Commands()[name] = Command{summary, std::move(run)};
}

std::map<std::string, ToolRegistry::Command>& ToolRegistry::Commands() {
    static std::map<std::string, Command> commands;
    return commands;
}
