#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/TypeName.h"
#include "platform/ui/StrictMode.h"

// The element at `path` under `root`, as controllers look up their template's parts. A missing
// element is reported through StrictMode (a log line in play, an exception in strict mode).
inline GameObject* FindChecked(const GameObject* root, const std::string& path) {
    GameObject* found = root ? root->Find(path) : nullptr;
    if (!found) {
        StrictMode::ReportMissing(root, path, "element");
    }
    return found;
}

// The component T on the element at `path`; a missing element or component is reported alike.
template <class T>
T* FindChecked(const GameObject* root, const std::string& path) {
    GameObject* found = root ? root->Find(path) : nullptr;
    T* component = found ? found->GetComponent<T>() : nullptr;
    if (!component) {
        StrictMode::ReportMissing(root, path, found ? std::string(TypeName<T>()) : std::string("element"));
    }
    return component;
}

// The component T on the element at `path`, or nullptr without a word: for the parts a widget
// only has in some of its templates.
template <class T>
T* FindOptional(const GameObject* root, const std::string& path) {
    GameObject* found = root ? root->Find(path) : nullptr;
    return found ? found->GetComponent<T>() : nullptr;
}
