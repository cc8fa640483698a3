#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Process-wide application settings and facts.
class Application {
public:
    static const std::string& version();

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool runInBackground();
    static void SetRunInBackground(bool run);
    // Screen sleep: the game keeps the screen awake for as long as it runs.
    static bool neverSleep();
    static void SetNeverSleep(bool never);
    static bool isHeadless();
    static void SetHeadless(bool headless);

    // Asks the frame loop to stop after the current frame; the process exits with `exitCode`.
    static void Quit(int exitCode = 0);
    static bool isQuitting();
    static int exitCode();
    static void ClearQuit();

    // Folder that run-time resources are loaded from: the SPARKDUEL_ASSETS environment variable,
    // else the build's assets folder.
    static std::filesystem::path assetsPath();
    // The file of a resource path ("Sound/BGM_LOBBY") with `extension` inside the assets folder;
    // none for a path that could leave it (empty, absolute, or with a ".." step), since resource
    // names also come from data files.
    static std::optional<std::filesystem::path> AssetFile(const std::string& path,
                                                          std::string_view extension);
    static void SetAssetsPath(const std::filesystem::path& path);
};
