#pragma once

#include <filesystem>
#include <string>

// The player's profile folder: preferences, the device identifier, the log and local saves.
class Profile {
public:
    // Uses `dir` when given, else the user's data folder; creates it (owner-only) when missing.
    // Returns false with `error` set when the folder cannot be made.
    static bool Init(const std::filesystem::path& dir, std::string* error);
    static std::filesystem::path DefaultDir();
    static const std::filesystem::path& Dir();
    static std::filesystem::path PathOf(const std::string& fileName);
};
