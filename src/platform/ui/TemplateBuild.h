#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GameObject;

// One instantiation of a template in progress: the file it came from, the root of the new tree,
// the links between components that are made once every component exists, and the errors met.
class TemplateBuild {
public:
    TemplateBuild(std::string source, GameObject* root)
        : m_source(std::move(source)), m_root(root), m_scope(root) {}

    const std::string& source() const { return m_source; }
    GameObject* root() const { return m_root; }

    // The object at `path` from the element `from`, or nullptr: "" is the element itself, ".."
    // its parent, "A/B" a descendant, and a leading "/" starts at the template's root. Inside an
    // included template its root stands for the template's root.
    GameObject* Resolve(GameObject* from, std::string_view path) const;
    // The root that paths are read from for the settings read next.
    void SetScope(GameObject* scope) { m_scope = scope; }
    // Runs `link` after every component of the tree has been added.
    void Later(std::function<void()> link) { m_links.push_back(std::move(link)); }
    void RunLinks();

    // Logs "Template FILE: ELEMENT: MESSAGE" as an error.
    void Error(const std::string& element, const std::string& message);

private:
    std::string m_source;
    GameObject* m_root;
    GameObject* m_scope;
    std::vector<std::function<void()>> m_links;
};
