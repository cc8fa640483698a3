#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Vector.h"

class GameObject;

// A parsed template: a tree of named objects, each with its placement, active flag and
// components with their settings (format: docs/templates.md). Instantiating it builds the tree
// under a parent; the components wake up only once the whole tree and its links exist.
class Template {
public:
    // Checks the tree's shape; on failure returns nullptr and sets `error` to a message naming
    // the element and the problem. `source` names the file in messages.
    static std::shared_ptr<Template> Parse(const nlohmann::json& json, const std::string& source,
                                           const std::string& defaultName, std::string* error);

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
    struct Node {
        std::string name;
        bool active = true;
        Placement rect;
        std::vector<nlohmann::json> components;
        std::vector<Node> children;
    };

    static bool ParseNode(const nlohmann::json& json, const std::string& path, Node* node,
                          std::string* error);
    static bool ParsePlacement(const nlohmann::json& json, const std::string& path, Placement* rect,
                               std::string* error);
    static GameObject* BuildObjects(const Node& node, GameObject* parent);
    static int Count(const Node& node);

    std::string m_source;
    Node m_root;
};
