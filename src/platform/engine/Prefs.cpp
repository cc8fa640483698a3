/*
 * Keeps one JSON object in memory together with the path it belongs to. Open replaces both, the
 * getters read only the object, and each change ends in Save, which rewrites the whole file.
 * Nothing here locks, so calls must not overlap between threads.
 */
#include "platform/engine/Prefs.h"

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"

namespace {

struct PrefsState {
    std::filesystem::path path;
    nlohmann::json values = nlohmann::json::object();
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

}  // namespace

void Prefs::Open(const std::filesystem::path& path) {
    PrefsState& s = State();
    // Set before the read, so a missing or rejected file is still where the next Save writes.
    s.path = path;
    // Emptied first, so an early return leaves no values of a previously opened store.
    s.values = nlohmann::json::object();
    auto text = AtomicFile::Read(path);
    if (!text) {
        return;
    }
    // The false argument turns parse exceptions off; malformed text comes back as a discarded
    // value instead.
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Error("Prefs: " + path.string() + " is not a preference file; starting with defaults");
        return;
    }
    s.values = std::move(parsed);
}

void Prefs::Close() {
    State().path.clear();
    State().values = nlohmann::json::object();
}

bool Prefs::HasKey(const std::string& key) {
    return State().values.contains(key);
}

void Prefs::DeleteKey(const std::string& key) {
    // Deleting an absent key removes nothing and so does not touch the file.
    if (State().values.erase(key) > 0) {
        Save();
    }
}

void Prefs::DeleteAll() {
    State().values = nlohmann::json::object();
    Save();
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    const nlohmann::json& v = State().values;
    auto it = v.find(key);
    // A value of another type counts as absent: a stored 2.5 or "7" gives the default.
    return it != v.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    const nlohmann::json& v = State().values;
    auto it = v.find(key);
    // Integers are accepted too, so a stored 3 reads as 3.0.
    return it != v.end() && it->is_number() ? it->get<float>() : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    const nlohmann::json& v = State().values;
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void Prefs::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

void Prefs::Set(const std::string& key, nlohmann::json value) {
    // Adds the key or replaces its value, even one of another type.
    State().values[key] = std::move(value);
    Save();
}

bool Prefs::Save() {
    PrefsState& s = State();
    if (s.path.empty()) {
        return true;  // no profile: the store lives in memory only
    }
    std::string error;
    if (!AtomicFile::Write(s.path, s.values.dump(2), &error)) {
        Log::Error("Prefs: " + error);
        return false;
    }
    return true;
}
