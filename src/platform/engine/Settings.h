#pragma once

#include <filesystem>
#include <string>

// Deployment settings: a JSON object in "settings.json" of the profile folder, each entry
// overridden by the environment variable SPARKDUEL_<KEY IN UPPER CASE>.
class Settings {
public:
    // Reads the file; a missing file means no entries. Returns false (with a log line) for a file
    // that is not a JSON object, which then contributes nothing.
    static bool Load(const std::filesystem::path& path);
    static std::string Get(const std::string& key, const std::string& defaultValue);
    static void Clear();
};
