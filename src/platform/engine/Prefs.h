#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

// The device's key-value preference store: integers, floats and texts by key, kept in one file of
// the profile folder. Every change is written through at once, atomically.
class Prefs {
public:
    // Loads the store from this file (a missing file is an empty store).
    static void Open(const std::filesystem::path& path);
    // Forgets the open store (tests).
    static void Close();

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    // Writes the store; false (with a log line) when the file could not be replaced.
    static bool Save();

private:
    static void Set(const std::string& key, nlohmann::json value);
};
