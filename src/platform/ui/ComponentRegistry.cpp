/*
 * Keeps one builder per kind name in a single process-wide table, created on first use.
 */
#include "platform/ui/ComponentRegistry.h"

#include "platform/ui/UIComponentKinds.h"

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

ComponentRegistry::ComponentRegistry() {
    // Passes itself, because calling Instance() while its static is still being constructed is
    // undefined.
    RegisterUIComponentKinds(*this);
}

void ComponentRegistry::Register(const std::string& kind, Build build) {
    m_kinds[kind] = std::move(build);
}

const ComponentRegistry::Build* ComponentRegistry::Find(const std::string& kind) const {
    auto it = m_kinds.find(kind);
    return it == m_kinds.end() ? nullptr : &it->second;
}
