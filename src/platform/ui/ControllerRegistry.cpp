/*
 * Keeps one attach function per template name; registering a name again replaces it.
 */
#include "platform/ui/ControllerRegistry.h"

ControllerRegistry& ControllerRegistry::Instance() {
    static ControllerRegistry registry;
    return registry;
}

void ControllerRegistry::Register(const std::string& templateName, Attach attach) {
    m_controllers[templateName] = std::move(attach);
}

void ControllerRegistry::Unregister(const std::string& templateName) {
    m_controllers.erase(templateName);
}

const ControllerRegistry::Attach* ControllerRegistry::Find(const std::string& templateName) const {
    auto it = m_controllers.find(templateName);
    // The pointer refers into the map, so it dangles once Unregister erases the entry.
    return it == m_controllers.end() ? nullptr : &it->second;
}
