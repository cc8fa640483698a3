#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/TypeName.h"

// The controller class that belongs to each template, by template name (the file's name without
// folder and extension, "UIPopupConfirm"). The game registers its screens and popups here; the
// template contract test instantiates every template with its controller in strict mode.
class ControllerRegistry {
public:
    using Attach = std::function<void(GameObject& root)>;

    static ControllerRegistry& Instance();

    void Register(const std::string& templateName, Attach attach);
    // The controller class named like its template, added unless the object already has one.
    template <class T>
    void Register() {
        Register(std::string(TypeName<T>()), [](GameObject& root) {
            if (!root.GetComponent<T>()) {
                root.AddComponent<T>();
            }
        });
    }
    void Unregister(const std::string& templateName);
    const Attach* Find(const std::string& templateName) const;
    const std::map<std::string, Attach>& all() const { return m_controllers; }

private:
    ControllerRegistry() = default;
    std::map<std::string, Attach> m_controllers;
};
