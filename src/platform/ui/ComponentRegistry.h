#pragma once

#include <functional>
#include <string>
#include <unordered_map>

class Component;
class GameObject;
class TemplateSettings;

// The kinds of component a template may name, each with the code that adds one to an object and
// applies its settings. The toolkit's own kinds are known from the start; game code registers
// its widget behaviours, and the animation code its animator, under their own names.
class ComponentRegistry {
public:
    // Adds the component to the object, applies the settings and returns it.
    using Build = std::function<Component*(GameObject& object, TemplateSettings& settings)>;

    static ComponentRegistry& Instance();

    // Replaces an earlier registration of the same kind.
    void Register(const std::string& kind, Build build);
    const Build* Find(const std::string& kind) const;

private:
    ComponentRegistry();
    std::unordered_map<std::string, Build> m_kinds;
};
