// `sparkduel-tool accounts`: an operator's hand on a host's accounts. `revoke` ends every session of
// an account, so none of its tokens signs in or renews again; it may run while the host runs.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/auth/AccountStoreFactory.h"
#include "tool/ToolRegistry.h"

namespace {

// How long the tool waits for the running host's turn to commit; the host's transactions last
// milliseconds.
constexpr int kBusyMillis = 10000;

constexpr const char* kUsage = "usage: sparkduel-tool accounts revoke ACCOUNT_ID (--data DIR | --db URL)\n";

struct Request {
    std::string accountId;
    StoreLocation location;
};

// Null with a message on standard error when the arguments do not make a request.
std::optional<Request> ParseArgs(const std::vector<std::string>& args) {
    Request request;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--data" && args[i] != "--db") {
            positional.push_back(args[i]);
        } else if (i + 1 < args.size() && request.location.dataDir.empty() &&
                   request.location.dbUrl.empty()) {
            if (args[i] == "--data") {
                request.location.dataDir = args[++i];
            } else {
                request.location.dbUrl = args[++i];
            }
        } else {
            std::cerr << "sparkduel-tool accounts: give one --data DIR or one --db URL\n" << kUsage;
            return std::nullopt;
        }
    }
    if (positional.size() != 2 || positional[0] != "revoke" || positional[1].empty() ||
        (request.location.dataDir.empty() && request.location.dbUrl.empty())) {
        std::cerr << kUsage;
        return std::nullopt;
    }
    request.accountId = positional[1];
    return request;
}

int Run(const std::vector<std::string>& args) {
    std::optional<Request> request = ParseArgs(args);
    if (!request) {
        return 2;
    }
    constexpr const char* kCommand = "sparkduel-tool accounts revoke: ";
    if (request->location.dbUrl.empty()) {
        // Opening would make an empty store where none is: a mistyped folder must not look like one.
        const std::filesystem::path file = AccountStoreFactory::SqliteFile(request->location.dataDir);
        if (!std::filesystem::is_regular_file(file)) {
            std::cerr << kCommand << "no account store " << file.string() << "\n";
            return 1;
        }
    }
    std::string error;
    std::unique_ptr<AccountStore> store = AccountStoreFactory::Open(request->location, kBusyMillis, &error);
    if (!store) {
        std::cerr << kCommand << error << "\n";
        return 1;
    }
    if (!store->Find(request->accountId)) {
        std::cerr << kCommand << "no account " << request->accountId << " in " << store->Describe() << "\n";
        return 1;
    }
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const std::optional<int> revoked = store->EndSessionsOf(request->accountId, now);
    if (!revoked || !store->Commit()) {
        std::cerr << kCommand << "the account store could not be written; nothing was revoked\n";
        return 1;
    }
    std::cout << "revoked " << *revoked << " session(s) of " << request->accountId << "\n";
    return 0;
}

const ToolRegistry::Entry kEntry(
    "accounts",
    "      revoke ACCOUNT_ID (--data DIR | --db URL): ends every session of the account in the\n"
    "      host's data folder or PostgreSQL database; its tokens stop signing in and renewing\n"
    "      (the hosts may be running)\n",
    Run);

}  // namespace
