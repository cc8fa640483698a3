/*
 * Looks a setting up in the environment first, then in the loaded JSON object, then falls back to
 * the caller's default. Load replaces all file entries; Clear drops them but leaves the
 * environment in force.
 */
#include "platform/engine/Settings.h"

#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"

namespace {
nlohmann::json& Values() {
    static nlohmann::json values = nlohmann::json::object();
    return values;
}
}  // namespace

bool Settings::Load(const std::filesystem::path& path) {
    Values() = nlohmann::json::object();
    auto text = AtomicFile::Read(path);
    if (!text) {
        // A file that cannot be read is no failure; settings then come from elsewhere.
        return true;
    }
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Error("Settings: " + path.string() + " is not a JSON object; its entries are ignored");
        return false;
    }
    Values() = std::move(parsed);
    return true;
}

std::string Settings::Get(const std::string& key, const std::string& defaultValue) {
    std::string env = "SPARKDUEL_";
    for (char c : key) {
        // The key "port" is looked up as SPARKDUEL_PORT; the unsigned cast is needed because
        // toupper does not accept negative values.
        env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (const char* v = std::getenv(env.c_str()); v && *v) {
        return v;
    }
    auto it = Values().find(key);
    // Only strings count: an entry of 8080 without quotes gives the default.
    if (it != Values().end() && it->is_string()) {
        return it->get<std::string>();
    }
    return defaultValue;
}

void Settings::Clear() {
    Values() = nlohmann::json::object();
}
