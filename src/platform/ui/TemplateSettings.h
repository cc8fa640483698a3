#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TypeName.h"
#include "platform/engine/Vector.h"
#include "platform/ui/TemplateBuild.h"

// The settings of one component in a template, read by the code that builds that kind of
// component. A missing key gives the default; a value of the wrong type or an unknown name is
// logged with the file, the element and the key, and gives the default too. Keys nobody read
// are reported when the component is done, so a misspelt setting does not pass unnoticed.
class TemplateSettings {
public:
    TemplateSettings(const nlohmann::json& settings, TemplateBuild& build, GameObject& object,
                     std::string element, std::string kind);

    // A JSON array of `minSize` to `maxSize` numbers.
    static bool IsNumberArray(const nlohmann::json& v, size_t minSize, size_t maxSize);

    bool Has(const std::string& key) const;
    float Float(const std::string& key, float fallback);
    int Int(const std::string& key, int fallback);
    bool Bool(const std::string& key, bool fallback);
    std::string String(const std::string& key, const std::string& fallback);
    // [x, y]
    Vector2 Vec2(const std::string& key, Vector2 fallback);
    // [a, b, c, d]
    std::array<float, 4> Float4(const std::string& key, std::array<float, 4> fallback);
    // "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] from 0 to 1.
    Color Colour(const std::string& key, Color fallback);

    // One of a fixed set of names.
    template <class E>
    E Enum(const std::string& key, const std::vector<std::pair<std::string, E>>& names, E fallback);

    // The object that the key names by its path from this element (TemplateBuild::Resolve); none
    // if the key is absent.
    GameObject* Object(const std::string& key);
    // Hands `use` the component T on the object the key names, once every component exists.
    template <class T>
    void Link(const std::string& key, std::function<void(T*)> use);

    // Reports the keys that were never read.
    void Finish();

    void Error(const std::string& key, const std::string& message);
    TemplateBuild& build() { return m_build; }
    const std::string& element() const { return m_element; }

private:
    const nlohmann::json* Get(const std::string& key);

    const nlohmann::json& m_settings;
    TemplateBuild& m_build;
    GameObject& m_object;
    std::string m_element;
    std::string m_kind;
    std::set<std::string> m_read;
};

template <class E>
E TemplateSettings::Enum(const std::string& key, const std::vector<std::pair<std::string, E>>& names,
                         E fallback) {
    const nlohmann::json* v = Get(key);
    if (!v) {
        return fallback;
    }
    if (v->is_string()) {
        for (const auto& [name, value] : names) {
            if (name == v->get<std::string>()) {
                return value;
            }
        }
    }
    std::string allowed;
    for (const auto& entry : names) {
        allowed += (allowed.empty() ? "" : ", ") + entry.first;
    }
    Error(key, "must be one of " + allowed);
    return fallback;
}

template <class T>
void TemplateSettings::Link(const std::string& key, std::function<void(T*)> use) {
    GameObject* object = Object(key);
    if (!object) {
        return;
    }
    std::string path = Get(key)->template get<std::string>();
    TemplateBuild* build = &m_build;
    std::string where = m_element + " (" + m_kind + "." + key + ")";
    m_build.Later([build, where, path, object = object->weak_from_this(), use = std::move(use)] {
        auto target = object.lock();
        T* component = target ? target->GetComponent<T>() : nullptr;
        if (!component) {
            build->Error(where, "no " + std::string(TypeName<T>()) + " on \"" + path + "\"");
            return;
        }
        use(component);
    });
}
