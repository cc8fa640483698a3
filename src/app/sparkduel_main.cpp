// The game: sets up the profile, the log and the preference store, places the entry object of
// the one scene and runs the frame loop.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "account/ServicesCloudAuth.h"
#include "account/ServicesGamesPlatform.h"
#include "account/UITitle.h"
#include "battle/BattleManager.h"
#include "frame/CameraResolution.h"
#include "frame/EnumInfo.h"
#include "frame/GameDefine.h"
#include "frame/GameManager.h"
#include "frame/ObjectManager.h"
#include "frame/StartScene.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Profile.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/services/AuthClient.h"
#include "platform/services/DocumentClient.h"
#include "platform/services/ServiceEndpoint.h"
#include "platform/ui/Automation.h"
#include "platform/ui/AutomationReader.h"
#include "platform/ui/EventSystem.h"
#include "server/EmbeddedHost.h"

namespace {

// The command line's choices, with defaults that stand for an option not given. The seed is
// optional because 0 is a valid seed, whereas 0 frames means no limit was asked for.
struct Options {
    bool headless = false;
    bool automation = false;
    std::string profile;
    std::optional<uint64_t> seed;
    int64_t frames = 0;
    std::string screenshot;
    std::string show;
    std::string services;
};

const char* kUsage =
    "usage: sparkduel [options]\n"
    "  --headless        run without a window (dummy video and audio)\n"
    "  --automation      take commands on standard input, answer in JSON on standard output\n"
    "                    (docs/automation.md)\n"
    "  --profile DIR     profile folder (preferences, device id, log); default under the user's data folder\n"
    "  --seed N          seed of the game's random generator, for a replayable run\n"
    "  --frames N        quit after N frames\n"
    "  --services HOST:PORT  the services host to use (its public key in the setting servicesPublicKey);\n"
    "                    without it the game runs its own host on a loopback port, data in the profile\n"
    "  --screenshot FILE save the last frame as a PNG picture of the whole canvas\n"
    "  --show FOLDER/NAME show the template assets/UI/Prefab/FOLDER/NAME.json with sample content,\n"
    "                    as the game shows it; with --screenshot and no --frames the game stops\n"
    "                    after 60 frames\n"
    "  --version         print the version and exit\n"
    "  --help            print this help and exit\n";

// Accepts the text only as a whole: for 12x the conversion stops after two of three characters,
// and the length check refuses it. Empty text and numbers too large for long long throw inside
// stoll and also return false. On failure *out keeps its value.
bool ParseNumber(const std::string& text, long long min, long long* out) {
    try {
        size_t used = 0;
        long long v = std::stoll(text, &used);
        if (used != text.size() || v < min) {
            return false;
        }
        *out = v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Returns an exit code when the command line asks to stop before the game starts.
std::optional<int> Parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read a value as an
        // option. The next argument is taken whatever it looks like: --profile --headless names a
        // folder called --headless.
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                std::cerr << "sparkduel: " << name << " needs a value\n" << kUsage;
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        // Arguments are handled from left to right, so help wins over a mistake that follows it
        // but not over one before it. Help and version stop with 0, a bad command line with 2.
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--version") {
            std::cout << "sparkduel " << Application::version() << "\n";
            return 0;
        } else if (arg == "--headless") {
            o->headless = true;
        } else if (arg == "--automation") {
            o->automation = true;
        } else if (arg == "--profile") {
            auto v = value("--profile");
            if (!v) {
                return 2;
            }
            o->profile = *v;
        } else if (arg == "--services") {
            auto v = value("--services");
            if (!v) {
                return 2;
            }
            o->services = *v;
        } else if (arg == "--screenshot" || arg == "--show") {
            auto v = value(arg.c_str());
            if (!v) {
                return 2;
            }
            (arg == "--show" ? o->show : o->screenshot) = *v;
        } else if (arg == "--seed" || arg == "--frames") {
            auto v = value(arg.c_str());
            long long n = 0;
            if (!v || !ParseNumber(*v, 0, &n)) {
                std::cerr << "sparkduel: " << arg << " needs a whole number of 0 or more\n";
                return 2;
            }
            if (arg == "--seed") {
                // ParseNumber has already refused negative numbers, so the cast keeps the value.
                o->seed = static_cast<uint64_t>(n);
            } else {
                o->frames = n;
            }
        } else {
            std::cerr << "sparkduel: unknown option " << arg << "\n" << kUsage;
            return 2;
        }
    }
    return std::nullopt;
}

// Shows the template as the game would once its first frames have built the UI.
void ShowTemplateLater(const std::string& name) {
    // The closure needs its own stage number to remove itself, but AddStage returns that number
    // only after the closure is made. The shared integer is filled in afterwards and read when the
    // stage runs.
    auto stage = std::make_shared<int>(0);
    *stage = Engine::Instance().AddStage(Engine::Stage::Events, [name, stage] {
        if (Time::frameCount() < 2) {
            return;
        }
        // Removed at the first attempt, whether or not the template is found, so it is neither
        // shown nor reported twice.
        Engine::Instance().RemoveStage(*stage);
        const std::filesystem::path path(name);
        // ShowTemplate takes folder and name apart: Lobby/Shop becomes Lobby and Shop. A UI that
        // does not exist yet or has no popup parent gives nullptr and is reported like a missing
        // template.
        GameObject* shown =
            UIManager::hasInstance() && UIManager::Instance().GetPopupParent()
                ? UIManager::Instance().ShowTemplate(path.parent_path().string(), path.filename().string())
                : nullptr;
        if (!shown) {
            std::cerr << "sparkduel: --show: no template UI/Prefab/" << name << " under "
                      << Application::assetsPath().string() << " (or no UI root to show it on)\n";
            Application::Quit(1);
        }
    });
}

// One answer a line on standard output; a reader that has gone away is logged once.
void WriteAnswer(const std::string& answer) {
    static bool failed = false;
    std::string line = answer + "\n";
    // The flush sends each answer at once; on a pipe, standard output would otherwise hold it back
    // in its buffer while the reader waits. As main ignores SIGPIPE, a closed pipe arrives here as
    // a failed write. Answers are still attempted after a failure.
    bool written =
        std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fflush(stdout) == 0;
    if (!written && !failed) {
        failed = true;
        Log::Error("Automation: answers cannot be written to standard output; they are lost");
    }
}

// The channel reads the scene and the battle state, and starts paths at the UI root.
void ConnectAutomation(Automation& automation) {
    // The channel gets functions rather than values, because it is connected before the frame loop
    // runs and must see the state at the moment of each question. A missing UI, or one without a
    // layer, gives nullptr.
    automation.SetUiRoot([]() -> GameObject* {
        GameObject* layer = UIManager::hasInstance() ? UIManager::Instance().GetUIParent() : nullptr;
        return layer ? layer->parent() : nullptr;
    });
    Automation::GameState state;
    state.scene = [] { return EnumName(GameManager::Instance().GetGameScene()); };
    state.battleState = [] { return EnumName(BattleManager::Instance().GetBattleState()); };
    state.uid = [] { return AuthClient::Instance().accountId(); };
    // Asks for the player only in the battle scene; elsewhere the answer is 0.
    state.fighterChar = [] {
        return GameManager::Instance().GetGameScene() == GAME_SCENE::BATTLE
                   ? static_cast<int>(BattleManager::Instance().GetPlayer().GetCharID())
                   : 0;
    };
    // The scene names are fixed with the enum, so unlike the rest they are copied once.
    for (const auto& member : EnumInfo<GAME_SCENE>::members) {
        state.scenes.emplace_back(member.name);
    }
    state.pool = []() -> GameObject* {
        return ObjectManager::hasInstance() ? ObjectManager::Instance().gameObject() : nullptr;
    };
    automation.SetGameState(std::move(state));
}

// Points the service clients at the host named on the command line, or at a host of our own.
bool ChooseServices(const Options& options, EmbeddedHost& embedded) {
    // Both branches end by setting the default endpoint, which main needs in place before it asks
    // the service clients for the time. On failure the reason has been printed and no default is
    // set.
    if (!options.services.empty()) {
        auto endpoint = ServiceEndpoint::Parse(options.services);
        if (!endpoint || endpoint->port == 0) {
            std::cerr << "sparkduel: --services needs HOST:PORT with a port from 1 to 65535\n";
            return false;
        }
        // The key comes from the settings and not from the host itself, so the settings must be
        // loaded before this runs.
        endpoint->hostKey = SecureChannel::FromHex(Settings::Get("servicesPublicKey", ""));
        if (!endpoint->hostKey) {
            std::cerr
                << "sparkduel: --services needs the host's public key (64 hex digits, which sparkduel-server "
                   "logs at start) in the setting servicesPublicKey\n";
            return false;
        }
        Log::Info("Services: using the host " + endpoint->Text());
        ServiceEndpoint::SetDefault(*endpoint);
        return true;
    }
    ServicesHostOptions host;
    // Lies inside the profile folder, so each profile keeps its own accounts and data when the
    // game hosts itself.
    host.dataDir = Profile::PathOf("services");
    // The host judges the player's operations by the very tables this game plays with.
    host.tablesDir = Application::assetsPath() / "Table";
    std::string error;
    if (!embedded.Start(host, &error)) {
        std::cerr << "sparkduel: cannot start the embedded services host: " << error << "\n";
        return false;
    }
    // Asked for after Start has succeeded, since the endpoint describes the running host.
    ServiceEndpoint endpoint = embedded.Endpoint();
    // A pinned key in the settings still holds; by default the embedded host's own key is trusted.
    if (auto pinned = SecureChannel::FromHex(Settings::Get("servicesPublicKey", ""))) {
        endpoint.hostKey = pinned;
    }
    Log::Info("Services: embedded host on " + endpoint.Text());
    ServiceEndpoint::SetDefault(endpoint);
    return true;
}

}  // namespace

// Starts the parts in the order they depend on each other: profile, log and settings, services,
// clock, random numbers, window, scene, then the loop. Returns 2 for a bad command line or
// unusable services and 1 when the profile or the window fails; otherwise the application's own
// exit code, adjusted for a failed screenshot.
int main(int argc, char** argv) {
    Options options;
    if (auto code = Parse(argc, argv, &options)) {
        return *code;
    }

    std::string error;
    // Goes before the log, settings and preferences, whose paths all lie in the profile folder.
    if (!Profile::Init(options.profile, &error)) {
        std::cerr << "sparkduel: " << error << "\n";
        return 1;
    }
    Log::OpenFile(Profile::PathOf("sparkduel.log"));
    Log::Info("Spark Duel " + Application::version() + " starting; profile " + Profile::Dir().string());
    Settings::Load(Profile::PathOf("settings.json"));
    GameDefine::LoadDeploymentSettings();
    Prefs::Open(Profile::PathOf("prefs.json"));
    // Lives in main so that it lasts through the whole loop. With --services it is never started.
    EmbeddedHost embeddedHost;
    if (!ChooseServices(options, embeddedHost)) {
        return 2;
    }
    MainThread::Bind();
    // The title signs in through the services host chosen above; a review of a template signs
    // nobody in, so no title sequence opens its popups over the one reviewed.
    ServicesCloudAuth cloudAuth;
    // UITitle receives the addresses of both objects, so they are locals of main and remain until
    // the loop has ended.
    ServicesGamesPlatform gamesPlatform;
    if (options.show.empty()) {
        UITitle::SetServices(&cloudAuth, &gamesPlatform);
    }
    // The game's clock is the services host's, measured as soon as the host answers.
    UtilityClass::SetClockSource([] { return DocumentClient::Instance().Now(); });
    UtilityClass::SetZoneSource([] { return DocumentClient::Instance().dayZoneOffsetSeconds(); });
    // Needs the default endpoint that ChooseServices set, as the request goes to that host.
    DocumentClient::Instance().SyncTime();
    if (options.seed) {
        // Seeded before the scene's objects are created, so their draws already follow the given
        // seed.
        Random::InitState(*options.seed);
    } else {
        Random::InitFromEntropy();
    }
    Application::SetHeadless(options.headless);
    // Before anything starts sound: headless runs need the dummy drivers chosen first.
    if (!Window::Instance().Open(options.headless, &error)) {
        std::cerr << "sparkduel: " << error << "\n";
        return 1;
    }
    Window::Instance().SetViewportRule(&CameraResolution::Viewport);
    // After the window's event stage, so the pointer reaches the screens in the frame it moved.
    EventSystem::Instance().Install();

    // The objects are not held here; DestroyAllImmediate removes them at the end.
    GameObject* camera = GameObject::Create("Main Camera");
    camera->AddComponent<Camera>();
    camera->AddComponent<CameraResolution>();
    GameObject::Create("StartScene")->AddComponent<StartScene>();
    if (!options.show.empty()) {
        ShowTemplateLater(options.show);
        // Without a limit the loop would not stop by itself to take the picture. --show with
        // --screenshot runs 60 frames, and adding --frames 200 keeps 200; an explicit --frames 0
        // counts as not given.
        if (!options.screenshot.empty() && options.frames == 0) {
            options.frames = 60;
        }
    }

    // Both stay empty without --automation. The reader is given a reference to the channel, so the
    // channel has to be built first and dropped last.
    std::optional<Automation> automation;
    std::optional<AutomationReader> reader;
    if (options.automation) {
        // A reader that closes its end must not end the game without a word.
        std::signal(SIGPIPE, SIG_IGN);
        automation.emplace(&WriteAnswer);
        ConnectAutomation(*automation);
        automation->Install();
        reader.emplace(*automation, STDIN_FILENO);
        reader->Start();
        Log::Info("Automation: taking commands on standard input");
    }

    Engine::Instance().Run(options.frames);
    if (reader) {
        // The reader is stopped before the channel is destroyed, so that it no longer passes
        // commands to an object that is gone.
        reader->Stop();
    }
    automation.reset();
    int exitCode = Application::exitCode();
    // Saved while the scene and the window still exist. A failed save turns an exit code of 0 into
    // 1, but leaves another code, say 3, as it is, so the earlier failure is the one reported.
    if (!options.screenshot.empty()) {
        if (Renderer::Instance().SaveScreenshot(options.screenshot, &error)) {
            Log::Info("Screenshot saved to " + options.screenshot);
        } else {
            std::cerr << "sparkduel: --screenshot: " << error << "\n";
            exitCode = exitCode == 0 ? 1 : exitCode;
        }
    }
    Log::Info("Spark Duel stopped after " + std::to_string(Time::frameCount()) + " frames");
    // The scene's objects go while the window is still open, then the window, then the host the
    // game was talking to. The log closes last so that the steps before it can still write to it.
    GameObject::DestroyAllImmediate();
    Window::Instance().Close();
    embeddedHost.Stop();
    Log::CloseFile();
    return exitCode;
}
