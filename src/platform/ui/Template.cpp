/*
 * Parses JSON into a tree of nodes and builds game objects from it. Parse goes through ParseNode,
 * which recurses into children, copies in other templates through Include and reads rects with
 * ParsePlacement; the first fault fills the error text and ends the parse. Instantiate then walks
 * the tree twice, first creating the objects and then adding components to them. The outer and
 * includeRoot marks set while parsing tell the second walk from which object a component's paths
 * are read.
 */
#include "platform/ui/Template.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/TemplateBuild.h"
#include "platform/ui/TemplateSettings.h"

namespace {

std::string Where(const std::string& path) {
    return "element \"" + path + "\"";
}

}  // namespace

// Writes over the given placement key by key, so an element that includes a template changes only
// the settings it names and keeps the rest of the included rect. On failure the placement may be
// partly changed, and error must point to a string.
bool Template::ParsePlacement(const nlohmann::json& json, const std::string& path, Placement* rect,
                              std::string* error) {
    if (!json.is_object()) {
        *error = Where(path) + ": \"rect\" must be an object";
        return false;
    }
    // An absent key counts as success and leaves the value as it was.
    auto vec2 = [&](const char* key, Vector2* out) {
        auto it = json.find(key);
        if (it == json.end()) {
            return true;
        }
        if (!TemplateSettings::IsNumberArray(*it, 2, 2)) {
            *error = Where(path) + ": rect." + key + " must be an array of 2 numbers";
            return false;
        }
        *out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        return true;
    };
    for (const auto& [key, value] : json.items()) {
        // Accepted here but read after the loop. The JSON library visits keys in alphabetical
        // order by default, so "stretch" comes after "anchorMin" and "size" and would wipe them
        // out. With stretch true and size [-20, 0], the anchors become 0 to 1 and the size stays
        // [-20, 0].
        if (key == "anchorMin" || key == "anchorMax" || key == "pivot" || key == "position" ||
            key == "size") {
            continue;
        }
        if (key == "scale") {
            if (!TemplateSettings::IsNumberArray(value, 2, 3)) {
                *error = Where(path) + ": rect.scale must be an array of 2 or 3 numbers";
                return false;
            }
            rect->scale = {value[0].get<float>(), value[1].get<float>(),
                           value.size() == 3 ? value[2].get<float>() : 1};
        } else if (key == "rotation") {
            if (!value.is_number()) {
                *error = Where(path) + ": rect.rotation must be a number";
                return false;
            }
            rect->rotation = value.get<float>();
        } else if (key == "stretch") {
            if (!value.is_boolean()) {
                *error = Where(path) + ": rect.stretch must be true or false";
                return false;
            }
            // False changes nothing: it does not undo a stretch taken over from an included
            // template.
            if (value.get<bool>()) {
                rect->anchorMin = {0, 0};
                rect->anchorMax = {1, 1};
                rect->size = {0, 0};
            }
        } else {
            *error = Where(path) + ": rect." + key + " is not a placement setting";
            return false;
        }
    }
    // Explicit anchors and size override what "stretch" set.
    return vec2("anchorMin", &rect->anchorMin) && vec2("anchorMax", &rect->anchorMax) &&
           vec2("pivot", &rect->pivot) && vec2("position", &rect->position) && vec2("size", &rect->size);
}

// Replaces the whole node with a copy of the included root, so it has to run before any other key
// of the element is read.
bool Template::Include(const nlohmann::json& value, const std::string& path, Node* node, std::string* error,
                       const Includer& includer) {
    if (!value.is_string() || value.get<std::string>().empty()) {
        *error = Where(path) + ": \"template\" must be a template path such as \"UI/Prefab/Folder/Name\"";
        return false;
    }
    const std::string included = value.get<std::string>();
    if (!includer) {
        *error = Where(path) + ": \"template\": \"" + included + "\" cannot be included here";
        return false;
    }
    std::string why;
    std::shared_ptr<const Template> t = includer(included, &why);
    if (!t) {
        *error = Where(path) + ": \"template\": \"" + included + "\" " + why;
        return false;
    }
    // The element starts as a copy of the included root; its own keys then override and append.
    const std::string name = node->name;
    *node = t->m_root;
    // The copy has overwritten the name. Putting it back keeps a template that includes another at
    // its top under its own default name, not the included one's.
    node->name = name;
    node->includeRoot = true;
    // Marks may be left from an include at the top of the copied template. Its root and this
    // element are now one object, so these entries read their paths from that object; only what
    // the element adds afterwards is marked outer. Deeper nodes keep their marks, which concern
    // includes further down.
    for (ComponentEntry& c : node->components) {
        c.outer = false;
    }
    for (Node& child : node->children) {
        child.outer = false;
    }
    return true;
}

// Fills the node in place and returns false at the first fault, with the element's path in the
// message. Unknown keys are refused, so a misspelt setting fails the parse.
bool Template::ParseNode(const nlohmann::json& json, const std::string& path, Node* node, std::string* error,
                         const Includer& includer) {
    if (!json.is_object()) {
        *error = Where(path) + ": must be an object";
        return false;
    }
    // Included first, so that every other key of the element overrides or appends to it.
    const bool including = json.contains("template");
    if (including && !Include(json["template"], path, node, error, includer)) {
        return false;
    }
    for (const auto& [key, value] : json.items()) {
        if (key == "template") {
            continue;
        }
        if (key == "name") {
            if (!value.is_string() || value.get<std::string>().empty() ||
                value.get<std::string>().find('/') != std::string::npos) {
                *error = Where(path) + ": \"name\" must be a non-empty string without '/'";
                return false;
            }
            node->name = value.get<std::string>();
        } else if (key == "active") {
            if (!value.is_boolean()) {
                *error = Where(path) + ": \"active\" must be true or false";
                return false;
            }
            node->active = value.get<bool>();
        } else if (key == "rect") {
            if (!ParsePlacement(value, path, &node->rect, error)) {
                return false;
            }
        } else if (key == "components") {
            if (!value.is_array()) {
                *error = Where(path) + ": \"components\" must be an array";
                return false;
            }
            for (const auto& c : value) {
                auto type = c.is_object() ? c.find("type") : c.end();
                if (!c.is_object() || type == c.end() || !type->is_string()) {
                    *error = Where(path) + ": every component must be an object with a \"type\" string";
                    return false;
                }
                // Appended after the included components; a second one of the same type is added
                // beside the first, not merged with it. The mark records that this element, not
                // the included template, wrote it.
                node->components.push_back({c, including});
            }
        } else if (key == "children") {
            if (!value.is_array()) {
                *error = Where(path) + ": \"children\" must be an array";
                return false;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                Node child;
                auto name = value[i].is_object() ? value[i].find("name") : value[i].end();
                // A child without a usable name is named by its place in messages.
                std::string childPath = path + "/";
                if (name != value[i].end() && name->is_string()) {
                    childPath += name->get<std::string>();
                } else {
                    // The third child of "Popup", if its name is missing or not a string, is
                    // reported as "Popup/#2".
                    childPath += '#';
                    childPath += std::to_string(i);
                }
                // Catches only an absent name. One of the wrong type passes and is refused by the
                // name check in ParseNode.
                if (!value[i].is_object() || name == value[i].end()) {
                    *error = Where(childPath) + ": a child needs a \"name\"";
                    return false;
                }
                if (!ParseNode(value[i], childPath, &child, error, includer)) {
                    return false;
                }
                // Set after ParseNode, because an include inside the child replaces the whole node
                // and would lose the mark.
                child.outer = including;
                node->children.push_back(std::move(child));
            }
        } else {
            *error = Where(path) + ": \"" + key + "\" is not an element setting";
            return false;
        }
    }
    return true;
}

// Gives nullptr on failure, with the reason in error. The default name stands unless the JSON has
// its own.
std::shared_ptr<Template> Template::Parse(const nlohmann::json& json, const std::string& source,
                                          const std::string& defaultName, std::string* error,
                                          const Includer& includer) {
    auto t = std::shared_ptr<Template>(new Template());
    t->m_source = source;
    t->m_root.name = defaultName;
    // Used only to start the paths in messages; ParseNode checks and stores the real name.
    std::string rootName = json.is_object() && json.contains("name") && json["name"].is_string()
                               ? json["name"].get<std::string>()
                               : defaultName;
    if (!ParseNode(json, rootName, &t->m_root, error, includer)) {
        return nullptr;
    }
    return t;
}

// Counts the node itself and everything below it, including children copied in from other
// templates.
int Template::Count(const Node& node) {
    int n = 1;
    for (const auto& child : node.children) {
        n += Count(child);
    }
    return n;
}

int Template::objectCount() const {
    return Count(m_root);
}

// Creates the bare hierarchy without components. Children are made in node order, which
// AddComponents relies on when it pairs them by index.
GameObject* Template::BuildObjects(const Node& node, GameObject* parent) {
    GameObject* object = GameObject::Create(node.name, parent);
    RectTransform& rt = object->rectTransform();
    rt.anchorMin = node.rect.anchorMin;
    rt.anchorMax = node.rect.anchorMax;
    rt.pivot = node.rect.pivot;
    rt.anchoredPosition = node.rect.position;
    rt.sizeDelta = node.rect.size;
    rt.localScale = node.rect.scale;
    rt.localRotation = node.rect.rotation;
    for (const auto& child : node.children) {
        // Each child gets its own active flag here; the flag of the topmost node is left to
        // Instantiate.
        BuildObjects(child, object)->SetActive(child.active);
    }
    return object;
}

// Suppose an element "Panel" includes another template: components from that template read their
// paths from Panel, while those the outer template adds to Panel read theirs from the outer root.
// The path argument is only for naming the element in reports.
void Template::AddComponents(const Node& node, GameObject* object, GameObject* scope, const std::string& path,
                             TemplateBuild& build) {
    // Paths are read in the template that wrote them: an included root is the root of its own.
    GameObject* inner = node.includeRoot ? object : scope;
    const ComponentRegistry& registry = ComponentRegistry::Instance();
    for (const ComponentEntry& entry : node.components) {
        std::string kind = entry.settings["type"].get<std::string>();
        const ComponentRegistry::Build* make = registry.Find(kind);
        // An unknown type is reported and skipped, and the remaining components are still added.
        if (!make) {
            build.Error(path, "unknown component type \"" + kind + "\"");
            continue;
        }
        // Must come before the component is made, since its settings work through this build and
        // its current scope.
        build.SetScope(entry.outer ? scope : inner);
        TemplateSettings settings(entry.settings, build, *object, path, kind);
        Component* component = (*make)(*object, settings);
        if (component && !settings.Bool("enabled", true)) {
            component->SetEnabled(false);
        }
        settings.Finish();
    }
    for (size_t i = 0; i < node.children.size(); ++i) {
        const Node& child = node.children[i];
        // Children the including element appended stay in the outer scope, while those that came
        // with the included template use its root.
        AddComponents(child, object->GetChild(static_cast<int>(i)), child.outer ? scope : inner,
                      path + "/" + child.name, build);
    }
}

GameObject* Template::Instantiate(GameObject* parent) const {
    // Components are added with the tree switched off, so that none wakes before all are in place.
    GameObject* root = BuildObjects(m_root, parent);
    root->SetActive(false);

    TemplateBuild build(m_source, root);
    AddComponents(m_root, root, root, m_root.name, build);
    // AddComponents leaves the scope at whatever it used last, so it is set back to the root.
    // Links run only now, when every element has its components, so one may refer to an element
    // later in the tree.
    build.SetScope(root);
    build.RunLinks();
    // Comes last, so an active template wakes only when its components and links are complete; an
    // inactive one stays off.
    root->SetActive(m_root.active);
    return root;
}
