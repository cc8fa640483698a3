/*
 * Reads typed values out of one component's JSON and reports what does not fit. Each typed getter
 * goes through Get, which records the key, then checks the JSON type and either converts the value
 * or logs an error and returns the fallback. Finish compares the recorded keys with those present,
 * so it must come after the last read. Errors go to the TemplateBuild, which adds the file name;
 * this class adds the element, the kind and the key.
 */
#include "platform/ui/TemplateSettings.h"

#include <cstdlib>

namespace {

// Reads two hex digits per channel. "#FF8000" gives 255/255 = 1, 128/255 = about 0.5 and 0, and
// alpha keeps its preset 1 because the text ends after three pairs. `out` is written only on
// success.
bool ParseHexColour(const std::string& text, Color* out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 1, n = 0; i < text.size(); i += 2, ++n) {
        char pair[3] = {text[i], text[i + 1], 0};
        char* end = nullptr;
        long value = std::strtol(pair, &end, 16);
        // strtol stops at the first character it cannot use: for "1G" `end` is one short of the
        // pair's end, and the whole colour is refused.
        if (end != pair + 2) {
            return false;
        }
        parts[n] = static_cast<float>(value) / 255.0f;
    }
    *out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

}  // namespace

TemplateSettings::TemplateSettings(const nlohmann::json& settings, TemplateBuild& build, GameObject& object,
                                   std::string element, std::string kind)
    : m_settings(settings),
      m_build(build),
      m_object(object),
      m_element(std::move(element)),
      m_kind(std::move(kind)) {
    // "type" counts as read from the start, so Finish does not report it as an unknown setting.
    m_read.insert("type");
}

// Does not mark the key as read; a caller that finds it must still read it, or Finish reports it.
bool TemplateSettings::Has(const std::string& key) const {
    return m_settings.contains(key);
}

const nlohmann::json* TemplateSettings::Get(const std::string& key) {
    // Recorded before the lookup and whatever the value's type, so a setting with a bad value gets
    // its own error and not a second one from Finish.
    m_read.insert(key);
    auto it = m_settings.find(key);
    return it == m_settings.end() ? nullptr : &*it;
}

void TemplateSettings::Error(const std::string& key, const std::string& message) {
    m_build.Error(m_element, m_kind + "." + key + " " + message);
}

float TemplateSettings::Float(const std::string& key, float fallback) {
    const nlohmann::json* v = Get(key);
    if (!v) {
        return fallback;
    }
    if (!v->is_number()) {
        Error(key, "must be a number");
        return fallback;
    }
    return v->get<float>();
}

int TemplateSettings::Int(const std::string& key, int fallback) {
    const nlohmann::json* v = Get(key);
    if (!v) {
        return fallback;
    }
    // Stricter than is_number: 3 passes, but 3.0 is parsed as a floating-point number and gives
    // the fallback.
    if (!v->is_number_integer()) {
        Error(key, "must be a whole number");
        return fallback;
    }
    return v->get<int>();
}

bool TemplateSettings::Bool(const std::string& key, bool fallback) {
    const nlohmann::json* v = Get(key);
    if (!v) {
        return fallback;
    }
    if (!v->is_boolean()) {
        Error(key, "must be true or false");
        return fallback;
    }
    return v->get<bool>();
}

std::string TemplateSettings::String(const std::string& key, const std::string& fallback) {
    const nlohmann::json* v = Get(key);
    if (!v) {
        return fallback;
    }
    if (!v->is_string()) {
        Error(key, "must be a string");
        return fallback;
    }
    return v->get<std::string>();
}

Vector2 TemplateSettings::Vec2(const std::string& key, Vector2 fallback) {
    const nlohmann::json* v = Get(key);
    if (!v) {
        return fallback;
    }
    if (!IsNumberArray(*v, 2, 2)) {
        Error(key, "must be an array of 2 numbers");
        return fallback;
    }
    return {(*v)[0].get<float>(), (*v)[1].get<float>()};
}

std::array<float, 4> TemplateSettings::Float4(const std::string& key, std::array<float, 4> fallback) {
    const nlohmann::json* v = Get(key);
    if (!v) {
        return fallback;
    }
    if (!IsNumberArray(*v, 4, 4)) {
        Error(key, "must be an array of 4 numbers");
        return fallback;
    }
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
}

Color TemplateSettings::Colour(const std::string& key, Color fallback) {
    const nlohmann::json* v = Get(key);
    if (!v) {
        return fallback;
    }
    Color c;
    // A string that is no valid hex colour falls through: it is no array either, so it ends at the
    // one error below.
    if (v->is_string() && ParseHexColour(v->get<std::string>(), &c)) {
        return c;
    }
    if (IsNumberArray(*v, 3, 4)) {
        return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(),
                v->size() == 4 ? (*v)[3].get<float>() : 1.0f};
    }
    Error(key, "must be \"#RRGGBB\", \"#RRGGBBAA\" or an array of 3 or 4 numbers");
    return fallback;
}

GameObject* TemplateSettings::Object(const std::string& key) {
    const nlohmann::json* v = Get(key);
    if (!v) {
        return nullptr;
    }
    if (!v->is_string()) {
        Error(key, "must be an object path");
        return nullptr;
    }
    // Resolved at once, not when the links run, so the target object must already exist and the
    // scope set at this moment decides what a leading "/" means.
    GameObject* object = m_build.Resolve(&m_object, v->get<std::string>());
    if (!object) {
        Error(key, "names \"" + v->get<std::string>() + "\", which is not in the template");
    }
    return object;
}

void TemplateSettings::Finish() {
    for (const auto& [key, value] : m_settings.items()) {
        if (!m_read.count(key)) {
            Error(key, "is not a setting of " + m_kind);
        }
    }
}

bool TemplateSettings::IsNumberArray(const nlohmann::json& v, size_t minSize, size_t maxSize) {
    if (!v.is_array() || v.size() < minSize || v.size() > maxSize) {
        return false;
    }
    for (const auto& e : v) {
        if (!e.is_number()) {
            return false;
        }
    }
    return true;
}
