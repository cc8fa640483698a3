/*
 * Follows object paths within the current scope of one template instantiation and keeps the links
 * between components until RunLinks makes them.
 */
#include "platform/ui/TemplateBuild.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

GameObject* TemplateBuild::Resolve(GameObject* from, std::string_view path) const {
    GameObject* node = from;
    if (path.starts_with('/')) {
        node = m_scope;
        path.remove_prefix(1);
    }
    while (node && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (part == "..") {
            // Nothing outside the template can be named.
            node = node == m_scope ? nullptr : node->parent();
        } else if (!part.empty() && part != ".") {
            node = node->Find(part);
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
}

void TemplateBuild::RunLinks() {
    // The list is moved out first, so a link that calls Later while it runs appends to the emptied
    // member and not to the vector being walked; this call does not run such a late link.
    auto links = std::move(m_links);
    m_links.clear();
    for (auto& link : links) {
        link();
    }
}

void TemplateBuild::Error(const std::string& element, const std::string& message) {
    Log::Error("Template " + m_source + ": " + element + ": " + message);
}
