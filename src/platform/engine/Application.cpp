/*
 * Keeps process-wide settings in file-level variables behind static accessors, and turns resource
 * names into file paths. The quit flag and exit code are atomic; the other settings are plain
 * variables, so sharing them between threads needs outside locking.
 */
#include "platform/engine/Application.h"

#include <atomic>
#include <cstdlib>

#include "platform/engine/BuildInfo.h"

namespace {
int g_targetFrameRate = 60;
bool g_runInBackground = false;
bool g_neverSleep = false;
bool g_headless = false;
std::atomic<bool> g_quit{false};
std::atomic<int> g_exitCode{0};
std::filesystem::path g_assets;
}  // namespace

const std::string& Application::version() {
    static const std::string v = SPARKDUEL_VERSION;
    return v;
}

int Application::targetFrameRate() {
    return g_targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    g_targetFrameRate = fps;
}
bool Application::runInBackground() {
    return g_runInBackground;
}
void Application::SetRunInBackground(bool run) {
    g_runInBackground = run;
}
bool Application::neverSleep() {
    return g_neverSleep;
}
void Application::SetNeverSleep(bool never) {
    g_neverSleep = never;
}
bool Application::isHeadless() {
    return g_headless;
}
void Application::SetHeadless(bool headless) {
    g_headless = headless;
}

void Application::Quit(int exitCode) {
    // The first reason to stop is the one reported.
    if (!g_quit.exchange(true)) {
        // exchange returns the old flag, so a later call does not get here: Quit(3) followed by
        // Quit(0) leaves 3.
        g_exitCode = exitCode;
    }
}
bool Application::isQuitting() {
    return g_quit;
}
int Application::exitCode() {
    return g_exitCode;
}
void Application::ClearQuit() {
    g_quit = false;
    g_exitCode = 0;
}

std::filesystem::path Application::assetsPath() {
    // A folder given to SetAssetsPath wins over the environment variable and the build's default;
    // setting an empty path brings those two back.
    if (!g_assets.empty()) {
        return g_assets;
    }
    if (const char* env = std::getenv("SPARKDUEL_ASSETS"); env && *env) {
        return env;
    }
    return SPARKDUEL_ASSETS_DIR;
}

std::optional<std::filesystem::path> Application::AssetFile(const std::string& path,
                                                            std::string_view extension) {
    std::filesystem::path relative(path);
    // The root name test also catches a Windows path such as "C:x", which names a drive without
    // being absolute.
    if (path.empty() || relative.is_absolute() || relative.has_root_name()) {
        return std::nullopt;
    }
    for (const auto& part : relative) {
        // Whole steps are compared, so "a..b" passes, while "a/../b" is refused even though it
        // would end inside the folder.
        if (part == "..") {
            return std::nullopt;
        }
    }
    // The extension is appended as text, because replace_extension would turn a name such as
    // "v1.2" into "v1.ogg".
    return assetsPath() / (path + std::string(extension));
}

void Application::SetAssetsPath(const std::filesystem::path& path) {
    g_assets = path;
}
