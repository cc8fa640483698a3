#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Vector.h"

class GameObject;
class TemplateBuild;

// A parsed template: a tree of named objects, each with its placement, active flag and
// components with their settings (format: docs/templates.md). Instantiating it builds the tree
// under a parent; the components wake up only once the whole tree and its links exist.
class Template {
public:
    // Gives the template that an element's "template" key names ("UI/Prefab/Folder/Name"), or
    // nullptr with `error` saying why it cannot be had.
    using Includer =
        std::function<std::shared_ptr<const Template>(const std::string& path, std::string* error)>;

    // Checks the tree's shape; on failure returns nullptr and sets `error` to a message naming
    // the element and the problem. `source` names the file in messages. Without an includer an
    // element with a "template" key is an error.
    static std::shared_ptr<Template> Parse(const nlohmann::json& json, const std::string& source,
                                           const std::string& defaultName, std::string* error,
                                           const Includer& includer = nullptr);

    const std::string& source() const { return m_source; }
    const std::string& name() const { return m_root.name; }
    // Objects in the tree, the root included.
    int objectCount() const;

    // Builds the tree under `parent` (a root object when none) and returns its root. Settings
    // that cannot be applied are logged with the file and element and left out.
    GameObject* Instantiate(GameObject* parent = nullptr) const;

private:
    struct Placement {
        Vector2 anchorMin{0.5f, 0.5f};
        Vector2 anchorMax{0.5f, 0.5f};
        Vector2 pivot{0.5f, 0.5f};
        Vector2 position{0, 0};
        Vector2 size{100, 100};
        Vector3 scale{1, 1, 1};
        float rotation = 0;
    };
    // A component's settings. Paths in the settings of an included template's root are read
    // from that template's root; `outer` marks the settings and children that the including
    // element added, whose paths are read in the including template.
    struct ComponentEntry {
        nlohmann::json settings;
        bool outer = false;
    };
    struct Node {
        std::string name;
        bool active = true;
        Placement rect;
        std::vector<ComponentEntry> components;
        std::vector<Node> children;
        // The root of an included template: "/" in its paths is this element, ".." cannot leave it.
        bool includeRoot = false;
        bool outer = false;
    };

    static bool ParseNode(const nlohmann::json& json, const std::string& path, Node* node, std::string* error,
                          const Includer& includer);
    static bool Include(const nlohmann::json& value, const std::string& path, Node* node, std::string* error,
                        const Includer& includer);
    static bool ParsePlacement(const nlohmann::json& json, const std::string& path, Placement* rect,
                               std::string* error);
    static GameObject* BuildObjects(const Node& node, GameObject* parent);
    static void AddComponents(const Node& node, GameObject* object, GameObject* scope,
                              const std::string& path, TemplateBuild& build);
    static int Count(const Node& node);

    std::string m_source;
    Node m_root;
};
