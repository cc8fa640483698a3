#pragma once

// Headless games driven as a player drives them, and the services host their players sign in to,
// with the players' documents prepared and read back through `sparkduel-tool docs` as an operator
// would.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "HostProcess.h"

// Seconds a step may take on a loaded machine; the steps themselves take a fraction of one.
inline constexpr const char* kWait = "30";

inline std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// Sends the line and expects a good answer; the answer.
inline nlohmann::json Step(GameProcess& game, const std::string& line) {
    nlohmann::json answer = game.Ask(line);
    EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << line << " -> " << answer;
    return answer;
}

inline bool Shown(GameProcess& game, const std::string& path) {
    return game.Ask("active " + Quoted(path)).value("active", false);
}

inline std::string TextOf(GameProcess& game, const std::string& path) {
    return Step(game, "text " + Quoted(path)).value("text", "");
}

inline nlohmann::json WaitScene(GameProcess& game, const std::string& scene) {
    return Step(game, "wait-scene " + scene + " " + kWait);
}

// Waits until the object is shown and has settled (popups grow in), then taps it.
inline void TapWhenShown(GameProcess& game, const std::string& path) {
    Step(game, "wait-for " + Quoted(path) + " " + kWait);
    Step(game, "frames 20");
    Step(game, "tap " + Quoted(path));
}

// Steps frames until the object is no longer shown (a write to the host may take a while).
inline bool WaitHidden(GameProcess& game, const std::string& path) {
    for (int i = 0; i < 300 && Shown(game, path); ++i) {
        Step(game, "frames 6");
    }
    return !Shown(game, path);
}

// The text once it reads `expected` (a counter may pop a change in over some frames), or what it
// reads after a generous wait.
inline std::string WaitText(GameProcess& game, const std::string& path, const std::string& expected) {
    std::string now = TextOf(game, path);
    for (int i = 0; i < 100 && now != expected; ++i) {
        Step(game, "frames 6");
        now = TextOf(game, path);
    }
    return now;
}

inline void Quit(GameProcess& game) {
    Step(game, "quit");
    EXPECT_EQ(game.ExitStatus(), 0);
}

// Runs `sparkduel-tool docs ARGS... --data DIR` without a shell between; its standard output, or
// none when it failed.
inline std::optional<std::string> Docs(const std::vector<std::string>& args,
                                       const std::filesystem::path& data) {
    int out[2];
    if (::pipe(out) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words{SPARKDUEL_TOOL, "docs"};
    words.insert(words.end(), args.begin(), args.end());
    words.insert(words.end(), {"--data", data.string()});
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, SPARKDUEL_TOOL, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string output;
    char chunk[4096];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) {
        output.append(chunk, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

// The player's user document in the host's data, or null (with a failure) when it cannot be read.
inline nlohmann::json ReadDocument(const std::filesystem::path& data, const std::string& uid) {
    const std::optional<std::string> text = Docs({"get", "User/" + uid}, data);
    EXPECT_TRUE(text.has_value()) << "cannot read the document of " << uid;
    return text ? nlohmann::json::parse(*text) : nlohmann::json();
}

// Merges `fields` into the player's user document, or with `replace` writes it whole.
inline bool WriteDocument(const std::filesystem::path& data, const std::string& uid,
                          const nlohmann::json& fields, bool replace = false) {
    std::vector<std::string> args{"set", "User/" + uid, fields.dump()};
    if (replace) {
        args.push_back("--replace");
    }
    const bool written = Docs(args, data).has_value();
    EXPECT_TRUE(written) << "cannot write the document of " << uid << ": " << fields;
    return written;
}

// How a device signs in at its start, as the title stores it.
enum class SignIn { Google = 1, Guest = 3 };

// One standalone services host for the players of a test, its data in the test's profile folder.
class HostedGames : public FreshProfile {
protected:
    void SetUp() override {
        FreshProfile::SetUp();
        m_data = profile / "host";
        std::filesystem::create_directories(m_data);
        m_host = std::make_unique<HostProcess>(m_data);
        const std::smatch listening =
            m_host->WaitFor(std::regex("listening on 127\\.0\\.0\\.1:(\\d+) .*public key ([0-9a-f]{64})"));
        ASSERT_EQ(listening.size(), 3u) << "the host did not start";
        m_services = "127.0.0.1:" + listening[1].str();
        m_key = listening[2].str();
    }
    void TearDown() override {
        m_host.reset();
        FreshProfile::TearDown();
    }

    // A device folder with the host's key pinned, the terms accepted and the sign-in of its start.
    std::filesystem::path Device(const std::string& name, SignIn signIn = SignIn::Guest) {
        const std::filesystem::path dir = profile / name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "settings.json") << nlohmann::json{{"servicesPublicKey", m_key}}.dump();
        std::ofstream(dir / "prefs.json")
            << nlohmann::json{{"OptionTerms", 1}, {"SaveLoginType", static_cast<int>(signIn)}}.dump();
        return dir;
    }
    std::vector<std::string> Services() const { return {"--services", m_services}; }

    // A device whose player has signed in once and has seen the tutorial; `more` is merged into
    // the player's document before the next start. Answers the account id.
    std::string NewPlayer(const std::string& device, const nlohmann::json& more = nlohmann::json::object(),
                          SignIn signIn = SignIn::Guest) {
        const std::filesystem::path dir = Device(device, signIn);
        std::string uid;
        {
            GameProcess game(dir, Services());
            // The scene after sign-in may be the tutorial's; the document is written before it.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (std::chrono::steady_clock::now() < until) {
                const nlohmann::json state = Step(game, "state");
                if (state.contains("uid") && state["scene"] != "TITLE") {
                    uid = state["uid"];
                    break;
                }
                Step(game, "frames 10");
            }
            Quit(game);
        }
        EXPECT_FALSE(uid.empty()) << device << " did not sign in";
        if (uid.empty()) {
            return uid;
        }
        EXPECT_TRUE(Document(uid).is_object()) << "the new player's document was not written";
        nlohmann::json fields = nlohmann::json{{"UserData", {{"Tutorial", false}}}};
        fields.merge_patch(more);
        WriteDocument(m_data, uid, fields);
        return uid;
    }
    // A game on the device, in the lobby.
    std::unique_ptr<GameProcess> Start(const std::string& device) {
        auto game = std::make_unique<GameProcess>(profile / device, Services());
        WaitScene(*game, "LOBBY");
        Step(*game, "frames 20");
        return game;
    }

    nlohmann::json Document(const std::string& uid) { return ReadDocument(m_data, uid); }
    bool SetDocument(const std::string& uid, const nlohmann::json& fields, bool replace = false) {
        return WriteDocument(m_data, uid, fields, replace);
    }
    // Reads the document until `done` holds for it (the game's periodic save comes within about
    // ten seconds); the last document read.
    template <class Done>
    nlohmann::json AwaitDocument(const std::string& uid, Done done) {
        nlohmann::json document;
        for (int i = 0; i < 40; ++i) {
            document = Document(uid);
            if (done(document)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return document;
    }

    std::filesystem::path m_data;
    std::unique_ptr<HostProcess> m_host;
    std::string m_services;
    std::string m_key;
};
