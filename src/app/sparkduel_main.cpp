// The game: sets up the profile, the log and the preference store, places the entry object of
// the one scene and runs the frame loop.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "frame/CameraResolution.h"
#include "frame/StartScene.h"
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

namespace {

struct Options {
    bool headless = false;
    std::string profile;
    std::optional<uint64_t> seed;
    int64_t frames = 0;
};

const char* kUsage =
    "usage: sparkduel [options]\n"
    "  --headless        run without a window (dummy video and audio)\n"
    "  --profile DIR     profile folder (preferences, device id, log); default under the user's data folder\n"
    "  --seed N          seed of the game's random generator, for a replayable run\n"
    "  --frames N        quit after N frames\n"
    "  --version         print the version and exit\n"
    "  --help            print this help and exit\n";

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
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                std::cerr << "sparkduel: " << name << " needs a value\n" << kUsage;
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--version") {
            std::cout << "sparkduel " << Application::version() << "\n";
            return 0;
        } else if (arg == "--headless") {
            o->headless = true;
        } else if (arg == "--profile") {
            auto v = value("--profile");
            if (!v) {
                return 2;
            }
            o->profile = *v;
        } else if (arg == "--seed" || arg == "--frames") {
            auto v = value(arg.c_str());
            long long n = 0;
            if (!v || !ParseNumber(*v, 0, &n)) {
                std::cerr << "sparkduel: " << arg << " needs a whole number of 0 or more\n";
                return 2;
            }
            if (arg == "--seed") {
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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto code = Parse(argc, argv, &options)) {
        return *code;
    }

    std::string error;
    if (!Profile::Init(options.profile, &error)) {
        std::cerr << "sparkduel: " << error << "\n";
        return 1;
    }
    Log::OpenFile(Profile::PathOf("sparkduel.log"));
    Log::Info("Spark Duel " + Application::version() + " starting; profile " + Profile::Dir().string());
    Settings::Load(Profile::PathOf("settings.json"));
    Prefs::Open(Profile::PathOf("prefs.json"));
    MainThread::Bind();
    if (options.seed) {
        Random::InitState(*options.seed);
    } else {
        Random::InitFromEntropy();
    }
    Application::SetHeadless(options.headless);

    GameObject* camera = GameObject::Create("Main Camera");
    camera->AddComponent<Camera>();
    camera->AddComponent<CameraResolution>();
    GameObject::Create("StartScene")->AddComponent<StartScene>();

    Engine::Instance().Run(options.frames);
    int exitCode = Application::exitCode();
    Log::Info("Spark Duel stopped after " + std::to_string(Time::frameCount()) + " frames");
    GameObject::DestroyAllImmediate();
    Log::CloseFile();
    return exitCode;
}
