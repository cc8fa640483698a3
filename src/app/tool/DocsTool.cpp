// `sparkduel-tool docs`: an operator's access to a host's documents (the version gate, a player's
// save), in JSON. Writes merge exactly as the game's writes do, unless told to replace.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/BuildInfo.h"
#include "server/docs/DocJson.h"
#include "server/docs/DocumentStoreFactory.h"
#include "tool/ToolRegistry.h"

namespace {

// Bounds the wait on a database that stopped answering.
constexpr auto kAnswerWait = std::chrono::seconds(60);

constexpr const char* kUsage =
    "usage: sparkduel-tool docs get PATH (--data DIR | --db URL)\n"
    "       sparkduel-tool docs set PATH JSON [--replace] (--data DIR | --db URL)\n";

// What ParseArgs hands to Run, already checked: `verb` is "get" or "set", `json` stays empty for a
// get, and `location` has either its data folder or its database URL filled in, not both.
struct Request {
    std::string verb;
    std::string path;
    std::string json;
    bool replace = false;
    StoreLocation location;
};

// Null with a message on standard error when the arguments do not make a request.
std::optional<Request> ParseArgs(const std::vector<std::string>& args) {
    Request request;
    std::vector<std::string> positional;
    // Kept apart from the folder's value, so that a --data with an empty value still counts as
    // given.
    bool haveData = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--data" || arg == "--db") {
            // Refuses a missing value, a repeated option and a mix of the two: in `--data a --db
            // b`, haveData is already set when --db is reached.
            if (i + 1 >= args.size() || haveData || !request.location.dbUrl.empty()) {
                std::cerr << "sparkduel-tool docs: give one --data DIR or one --db URL\n" << kUsage;
                return std::nullopt;
            }
            if (arg == "--data") {
                request.location.dataDir = args[++i];
                haveData = true;
            } else {
                request.location.dbUrl = args[++i];
            }
        } else if (arg == "--replace") {
            request.replace = true;
        } else {
            // A misspelled option lands here too and is caught by the count below: `get A/B
            // --replce` makes three positionals where a get wants two.
            positional.push_back(arg);
        }
    }
    const size_t wanted = !positional.empty() && positional[0] == "set" ? 3 : 2;
    if (positional.empty() || (positional[0] != "get" && positional[0] != "set") ||
        positional.size() != wanted || (request.replace && positional[0] != "set")) {
        std::cerr << kUsage;
        return std::nullopt;
    }
    if (!haveData && request.location.dbUrl.empty()) {
        std::cerr << "sparkduel-tool docs: say where the documents are: --data DIR or --db URL\n";
        return std::nullopt;
    }
    // Stops a mistyped folder here, before a store is opened on it.
    if (haveData && !std::filesystem::is_directory(request.location.dataDir)) {
        std::cerr << "sparkduel-tool docs: no data folder " << request.location.dataDir.string() << "\n";
        return std::nullopt;
    }
    request.verb = positional[0];
    request.path = positional[1];
    request.json = wanted == 3 ? positional[2] : "";
    return request;
}

// Polls until `done` is set; false when the store stopped answering.
template <class T>
bool AwaitAnswer(DocumentStore& store, const std::optional<T>& done) {
    // The steady clock keeps the limit at 60 seconds even if the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    // An answer that arrived before the first pass skips polling altogether. The deadline is
    // checked between polls, so the wait can run over by the length of one Poll.
    while (!done && std::chrono::steady_clock::now() < deadline) {
        store.Poll(std::chrono::milliseconds(100));
    }
    if (!done) {
        std::cerr << "sparkduel-tool docs: the database did not answer\n";
    }
    return done.has_value();
}

// Returns 2 when the arguments make no request, 1 for any later failure and 0 on success. The path
// and the JSON are parsed before the store is opened, so bad input never reaches the documents.
int Run(const std::vector<std::string>& args) {
    std::optional<Request> request = ParseArgs(args);
    if (!request) {
        return 2;
    }
    const std::string command = "sparkduel-tool docs " + request->verb + ": ";
    std::string error;
    std::optional<DocPath> path = DocPath::Parse(request->path, &error);
    DocMap fields;
    // The path is tested first because both parsers write to `error`: with a bad path the JSON is
    // left unparsed, and the path's message survives for the check below.
    if (path && request->verb == "set" && !DocJson::Parse(request->json, &fields, &error)) {
        std::cerr << command << "bad JSON: " << error << "\n";
        return 1;
    }
    if (!path) {
        std::cerr << command << error << "\n";
        return 1;
    }
    std::unique_ptr<DocumentStore> store =
        DocumentStoreFactory::Open(request->location, SPARKDUEL_VERSION, &error);
    if (!store) {
        std::cerr << command << error << "\n";
        return 1;
    }
    if (request->verb == "get") {
        // Empty until the callback fills it, which lets AwaitAnswer tell a missing answer from one
        // that carries an error.
        std::optional<DocSnapshot> read;
        store->Read(*path, [&read](const DocSnapshot& snapshot) { read = snapshot; });
        if (!AwaitAnswer(*store, read)) {
            return 1;
        }
        if (!read->status.ok()) {
            std::cerr << command << read->status.error << "\n";
            return 1;
        }
        // A read can succeed and still find nothing. That counts as a failure here, so standard
        // output carries either the document's JSON or nothing.
        if (!read->document) {
            std::cerr << command << "no document at " << path->ToString() << "\n";
            return 1;
        }
        std::cout << DocJson::Write(*read->document) << "\n";
        return 0;
    }
    std::optional<DocStatus> written;
    auto done = [&written](const DocStatus& status) { written = status; };
    // Only one branch runs, so `fields` is moved from once; both report through the same callback.
    if (request->replace) {
        store->Replace(*path, std::move(fields), done);
    } else {
        store->Write(*path, std::move(fields), done);
    }
    if (!AwaitAnswer(*store, written)) {
        return 1;
    }
    if (!written->ok()) {
        std::cerr << command << written->error << "\n";
        return 1;
    }
    return 0;
}

// Constructing this object at program start gives the registry the name, the help text and Run.
// The tool's usage prints the text as it stands under the name, so it carries its own indentation
// and final newline.
const ToolRegistry::Entry kEntry(
    "docs",
    "      get PATH: prints the document at Collection/Document as JSON\n"
    "      set PATH JSON [--replace]: merges the JSON object into the document, as the\n"
    "      game writes (--replace: the document becomes exactly the object)\n"
    "      where: --data DIR (the host's data folder) or --db postgresql://...\n"
    "      whole numbers are int64, other numbers double\n",
    Run);

}  // namespace
