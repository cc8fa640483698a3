/*
 * Reads a controller file into a list of states with their clips and tracks. Load checks the name,
 * looks in its cache, reads the file and gives the text to Parse, which works down through
 * ParseState, ParseTrack and KeyValue. These throw a FormatError that names the place of the
 * fault, and Parse turns it, like a JSON error, into a null result with an error text. Links
 * between states are resolved in a second pass, since a state may name one that stands further
 * down.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/anim/StateHash.h"
#include "platform/engine/Application.h"

namespace {

using nlohmann::json;

// A fault in the file; the text says where.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Without this a misspelt optional field, say "lop" for "loop", would be ignored and its default
// used in silence.
void RejectUnknownFields(const json& object, std::initializer_list<std::string_view> known,
                         const std::string& where) {
    for (const auto& item : object.items()) {
        bool found = false;
        for (auto k : known) {
            found = found || item.key() == k;
        }
        if (!found) {
            throw FormatError(where + "unknown field '" + item.key() + "'");
        }
    }
}

// `what` carries the whole place, so a message reads "state 'idle': speed must be a number".
float Number(const json& value, const std::string& what) {
    if (!value.is_number()) {
        throw FormatError(what + " must be a number");
    }
    double d = value.get<double>();
    if (!std::isfinite(d)) {
        throw FormatError(what + " must be finite");
    }
    return static_cast<float>(d);
}

AnimationTrack::Value KeyValue(const json& value, AnimationTrack::Property property,
                               const std::string& where) {
    const int dimension = AnimationTrack::Dimension(property);
    AnimationTrack::Value v{};
    // The flag must be a JSON boolean; the numbers 0 and 1 are refused. It is stored as 1 or 0,
    // which AnimationTrack::Apply compares with 0.5.
    if (property == AnimationTrack::Property::Active) {
        if (!value.is_boolean()) {
            throw FormatError(where + "value must be true or false");
        }
        v[0] = value.get<bool>() ? 1.0f : 0.0f;
        return v;
    }
    // The fill also sets numbers the property does not use, which Apply does not read. For
    // position and color a single number falls through to the array check and is refused.
    if (value.is_number() && (dimension == 1 || property == AnimationTrack::Property::Scale)) {
        // A single number scales every axis alike.
        v.fill(Number(value, where + "value"));
        return v;
    }
    // An array of one number passes for the one-number properties, so [0.5] means the same as 0.5.
    if (!value.is_array() || static_cast<int>(value.size()) != dimension) {
        throw FormatError(
            where + "value of " + AnimationTrack::PropertyName(property) + " must be " +
            (dimension == 1 ? "a number" : "an array of " + std::to_string(dimension) + " numbers"));
    }
    for (int i = 0; i < dimension; ++i) {
        v[static_cast<size_t>(i)] =
            Number(value[static_cast<size_t>(i)], where + "value[" + std::to_string(i) + "]");
    }
    return v;
}

// `where` grows at each level, giving messages such as "state 'idle': tracks[0]: keys[2]: time
// goes backwards". `length` is the clip's length and bounds the key times.
AnimationTrack ParseTrack(const json& track, float length, const std::string& where) {
    if (!track.is_object()) {
        throw FormatError(where + "must be an object");
    }
    RejectUnknownFields(track, {"path", "property", "keys"}, where);
    // Stays empty when the file gives no path, which stands for the animator's own object.
    std::string path;
    if (track.contains("path")) {
        if (!track["path"].is_string()) {
            throw FormatError(where + "path must be a string");
        }
        path = track["path"].get<std::string>();
    }
    if (!track.contains("property") || !track["property"].is_string()) {
        throw FormatError(where +
                          "property must be one of position, scale, rotation, color, alpha, "
                          "groupAlpha, active");
    }
    auto property = AnimationTrack::ParseProperty(track["property"].get<std::string>());
    if (!property) {
        throw FormatError(where + "unknown property '" + track["property"].get<std::string>() + "'");
    }
    if (!track.contains("keys") || !track["keys"].is_array() || track["keys"].empty()) {
        throw FormatError(where + "keys must be a non-empty array");
    }
    std::vector<AnimationTrack::Key> keys;
    for (size_t i = 0; i < track["keys"].size(); ++i) {
        const json& key = track["keys"][i];
        std::string at = where + "keys[" + std::to_string(i) + "]: ";
        if (!key.is_object()) {
            throw FormatError(at + "must be an object");
        }
        RejectUnknownFields(key, {"time", "value"}, at);
        if (!key.contains("time") || !key.contains("value")) {
            throw FormatError(at + "needs time and value");
        }
        float time = Number(key["time"], at + "time");
        // Both ends are allowed, so a key can sit exactly on the clip's end. Both numbers are
        // floats by now, so a time written with the same digits as the length compares equal.
        if (time < 0 || time > length) {
            throw FormatError(at + "time " + key["time"].dump() + " is outside the clip (0 to " +
                              json(length).dump() + ")");
        }
        // The binary search in AnimationTrack::Sample needs ordered keys. Equal times are allowed
        // and make a jump: with two keys at 1 second, the value runs toward the first and takes
        // the second from 1 on.
        if (!keys.empty() && time < keys.back().time) {
            throw FormatError(at + "time goes backwards");
        }
        keys.push_back({time, KeyValue(key["value"], *property, at)});
    }
    return AnimationTrack(std::move(path), *property, std::move(keys));
}

// Leaves the state's next index at -1 and passes the name out through `nextName`, because the
// state it points to may not be read yet. `nextName` is not touched when the field is absent, so
// the caller must pass it in empty.
AnimatorController::State ParseState(const json& state, size_t index, std::string& nextName) {
    std::string where = "states[" + std::to_string(index) + "]: ";
    if (!state.is_object()) {
        throw FormatError(where + "must be an object");
    }
    if (!state.contains("name") || !state["name"].is_string() || state["name"].get<std::string>().empty()) {
        throw FormatError(where + "name must be a non-empty string");
    }
    // Once the name is known, messages use it in place of the index.
    std::string name = state["name"].get<std::string>();
    where = "state '" + name + "': ";
    RejectUnknownFields(state, {"name", "length", "loop", "speed", "next", "tracks"}, where);
    if (!state.contains("length")) {
        throw FormatError(where + "length is missing");
    }
    float length = Number(state["length"], where + "length");
    // Animator divides by the length, and its loop over finished states ends only because each
    // pass takes some time away; a state of length 0 that is its own next would keep it running
    // forever.
    if (length <= 0) {
        throw FormatError(where + "length must be above 0 seconds");
    }
    bool loop = false;
    if (state.contains("loop")) {
        if (!state["loop"].is_boolean()) {
            throw FormatError(where + "loop must be true or false");
        }
        loop = state["loop"].get<bool>();
    }
    // The sign is not restricted: 0 freezes the state and a negative speed plays it backwards.
    float speed = state.contains("speed") ? Number(state["speed"], where + "speed") : 1.0f;
    if (state.contains("next")) {
        if (!state["next"].is_string()) {
            throw FormatError(where + "next must be a state name");
        }
        nextName = state["next"].get<std::string>();
    }
    std::vector<AnimationTrack> tracks;
    if (state.contains("tracks")) {
        if (!state["tracks"].is_array()) {
            throw FormatError(where + "tracks must be an array");
        }
        for (size_t i = 0; i < state["tracks"].size(); ++i) {
            tracks.push_back(
                ParseTrack(state["tracks"][i], length, where + "tracks[" + std::to_string(i) + "]: "));
        }
    }
    // The full path is the layer name, a dot and the state name. Both hashes are worked out once
    // here, so AnimatorStateInfo can be filled without hashing again.
    std::string fullPath = std::string(AnimatorController::kBaseLayer) + "." + name;
    return {name,
            StateHash(name),
            StateHash(fullPath),
            speed,
            -1,
            AnimationClip(length, loop, std::move(tracks))};
}

}  // namespace

std::filesystem::path AnimatorController::FileOf(const std::string& name) {
    return Application::assetsPath() / "Anim" / (name + ".json");
}

// Gives the index into the list, or -1 when no state has the name. Parse also calls it while the
// list is still growing.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < m_states.size(); ++i) {
        if (m_states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text,
                                                                    std::string& error) {
    try {
        json root = json::parse(text);
        if (!root.is_object()) {
            throw FormatError("the top level must be an object");
        }
        RejectUnknownFields(root, {"defaultState", "states"}, "");
        if (!root.contains("states") || !root["states"].is_array() || root["states"].empty()) {
            throw FormatError("states must be a non-empty array");
        }
        // Held by a shared pointer from the start, so a fault thrown further down frees the
        // half-built controller.
        std::shared_ptr<AnimatorController> controller(new AnimatorController());
        // Runs parallel to m_states: entry i is the next name of state i, empty when it has none.
        std::vector<std::string> nextNames;
        for (size_t i = 0; i < root["states"].size(); ++i) {
            std::string next;
            State state = ParseState(root["states"][i], i, next);
            // Checked before the state is added, or it would find itself. Names must be unique
            // because FindState returns the first match.
            if (controller->FindState(state.name) >= 0) {
                throw FormatError("state '" + state.name + "': the name is used twice");
            }
            controller->m_states.push_back(std::move(state));
            nextNames.push_back(std::move(next));
        }
        for (size_t i = 0; i < nextNames.size(); ++i) {
            // An empty string written in the file counts as no next, like an absent field.
            if (nextNames[i].empty()) {
                continue;
            }
            // All states are in the list by now, so state 0 may name state 2, and a state may name
            // itself.
            int next = controller->FindState(nextNames[i]);
            if (next < 0) {
                throw FormatError("state '" + controller->m_states[i].name + "': next state '" +
                                  nextNames[i] + "' does not exist");
            }
            controller->m_states[i].next = next;
        }
        if (root.contains("defaultState")) {
            const json& def = root["defaultState"];
            // A value that is not a string ends in the same error as an unknown name, and the
            // message shows it as JSON.
            controller->m_defaultState = def.is_string() ? controller->FindState(def.get<std::string>()) : -1;
            if (controller->m_defaultState < 0) {
                throw FormatError("defaultState " + def.dump() + " is not one of the states");
            }
        }
        return controller;
    } catch (const json::exception& e) {
        // The two kinds of fault are told apart here: text that fails as JSON, and valid JSON that
        // breaks the rules of the format.
        error = std::string("not valid JSON: ") + e.what();
    } catch (const FormatError& e) {
        error = e.what();
    }
    return nullptr;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& name,
                                                                   std::string& error) {
    // Loaded once per file: many slots and effects share one controller.
    static std::map<std::filesystem::path, std::shared_ptr<const AnimatorController>> cache;
    // Refused before the cache or the controller file is touched.
    if (!Application::AssetFile("Anim/" + name, ".json")) {
        error = "controller name '" + name + "' would leave the assets folder";
        return nullptr;
    }
    const std::filesystem::path file = FileOf(name);
    // Animators can share the cached object because it is const and each keeps its own state, time
    // and bindings. A file changed after its first successful load is not read again while the
    // process runs.
    if (auto it = cache.find(file); it != cache.end()) {
        return it->second;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "controller file '" + file.string() + "' is missing or unreadable";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto controller = Parse(text.str(), why);
    if (!controller) {
        error = "controller file '" + file.string() + "' is malformed: " + why;
        return nullptr;
    }
    // Failures are not cached, so a missing or malformed file is tried again on the next call; it
    // is the animator's own failure flag that stops it from asking every frame.
    cache.emplace(file, controller);
    return controller;
}
