/*
 * Turns slash-separated names into objects by descending the tree one name at a time, and turns an
 * object back into such a path. Paths start below the root, so the root's own name is not part of
 * them. Find chooses from what FindAll collects.
 */
#include "platform/ui/UiPath.h"

#include "platform/engine/GameObject.h"

namespace {

// The views point into `path`, which must outlive them. Empty parts are kept so that IsWellFormed
// can reject them: "A//B" gives "A", "" and "B", and an empty path gives one empty name.
std::vector<std::string_view> Names(std::string_view path) {
    std::vector<std::string_view> names;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        names.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) {
            return names;
        }
        start = slash + 1;
    }
}

}  // namespace

bool UiPath::IsWellFormed(std::string_view path) {
    for (std::string_view name : Names(path)) {
        if (name.empty()) {
            return false;
        }
    }
    return true;
}

std::vector<GameObject*> UiPath::FindAll(GameObject* root, std::string_view path) {
    if (!root || root->isDestroyed() || !IsWellFormed(path)) {
        return {};
    }
    // All candidates of one level have the same depth, so walking each one's children in order
    // keeps the drawing order.
    std::vector<GameObject*> level{root};
    for (std::string_view name : Names(path)) {
        std::vector<GameObject*> next;
        for (GameObject* parent : level) {
            for (int i = 0; i < parent->childCount(); ++i) {
                GameObject* child = parent->GetChild(i);
                // A destroyed object is passed over along with everything below it; inactive ones
                // stay, as Find falls back to them.
                if (!child->isDestroyed() && child->name() == name) {
                    next.push_back(child);
                }
            }
        }
        level = std::move(next);
    }
    return level;
}

GameObject* UiPath::Find(GameObject* root, std::string_view path) {
    std::vector<GameObject*> all = FindAll(root, path);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->activeInHierarchy()) {
            return *it;
        }
    }
    return all.empty() ? nullptr : all.back();
}

std::string UiPath::Of(const GameObject* root, const GameObject* object) {
    std::string path;
    for (const GameObject* o = object; o; o = o->parent()) {
        if (o == root) {
            return path;
        }
        path = path.empty() ? o->name() : o->name() + "/" + path;
    }
    // The walk passed the topmost parent without meeting `root`.
    return object ? object->path() : std::string();
}
