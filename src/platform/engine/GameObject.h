#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/RectTransform.h"

class Component;

// A named node of the scene: active flag, parent and ordered children, components and a
// RectTransform. The scene owns root objects, every object owns its children.
class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    // Makes an active object under `parent` (a root when none).
    static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    // Destroys the object and its children: OnDisable and OnDestroy now, removal at frame end.
    static void Destroy(GameObject* object);
    // The first active object named `name` ("A/B/C" walks from a root), or nullptr.
    static GameObject* FindInScene(std::string_view path);
    // Every object, active or not, that carries a component of type T.
    template <class T>
    static std::vector<T*> FindObjectsOfType();

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool isDestroyed() const { return m_destroyed; }

    // Kept across scene changes; the game has one scene, so this only records the wish.
    void SetDontDestroyOnLoad() { m_dontDestroyOnLoad = true; }
    bool dontDestroyOnLoad() const { return m_dontDestroyOnLoad; }

    GameObject* parent() const { return m_parent; }
    // Moves the object under `parent` (nullptr: to the roots), last among its siblings.
    void SetParent(GameObject* parent);
    int childCount() const { return static_cast<int>(m_children.size()); }
    GameObject* GetChild(int index) const;
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // The descendant at "A/B/C" (active or not), or nullptr.
    GameObject* Find(std::string_view path) const;
    // Path from the root, "Root/A/B".
    std::string path() const;

    RectTransform& rectTransform() { return m_rect; }
    const RectTransform& rectTransform() const { return m_rect; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Frame loop entry points.
    static void UpdateAll();
    static void BroadcastApplicationPause(bool paused);
    static void BroadcastApplicationQuit();
    static void FlushDestroyed();
    // Destroys every object at once (tests and shutdown).
    static void DestroyAllImmediate();
    static const std::vector<std::shared_ptr<GameObject>>& roots();

private:
    explicit GameObject(std::string name);
    Component* Attach(std::unique_ptr<Component> component);
    void ActivateTree();
    void DeactivateTree();
    void DestroyTree();
    void UpdateTree();
    void ForEach(bool includeInactive, const std::function<void(const GameObject&)>& visit) const;
    std::vector<std::shared_ptr<GameObject>>& SiblingList();

    std::string m_name;
    bool m_activeSelf = true;
    bool m_destroyed = false;
    bool m_dontDestroyOnLoad = false;
    GameObject* m_parent = nullptr;
    std::vector<std::shared_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    RectTransform m_rect;
};

// A non-owning reference to a component that knows when its object has been destroyed.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(T* component)
        : m_object(component ? component->gameObject()->weak_from_this() : std::weak_ptr<GameObject>()),
          m_component(component) {}

    T* get() const {
        auto object = m_object.lock();
        return object && !object->isDestroyed() ? m_component : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::weak_ptr<GameObject> m_object;
    T* m_component = nullptr;
};

#include "platform/engine/Component.h"

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : m_components) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    ForEach(includeInactive, [&](const GameObject& o) {
        for (const auto& c : o.m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found.push_back(t);
            }
        }
    });
    return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType() {
    std::vector<T*> found;
    for (const auto& root : roots()) {
        if (!root->isDestroyed()) {
            auto part = root->GetComponentsInChildren<T>(true);
            found.insert(found.end(), part.begin(), part.end());
        }
    }
    return found;
}
