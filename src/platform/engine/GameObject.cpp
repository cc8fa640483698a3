/*
 * Keeps the scene tree and turns changes of its state into lifecycle calls on components. Shared
 * pointers in the root list and the child lists own the objects, while parent links are plain
 * pointers. An object counts as active only when it and all its ancestors have their own flag set,
 * so creating, moving or switching an object compares that combined state before calling
 * components. Destroying has two steps: callbacks run at once, and FlushDestroyed later takes the
 * object out of the tree. Callbacks may change the tree, so the walks use copied lists or index
 * loops.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/RoutineScheduler.h"

namespace {

std::vector<std::shared_ptr<GameObject>>& Roots() {
    static std::vector<std::shared_ptr<GameObject>> roots;
    return roots;
}

// Objects destroyed this frame, removed from the tree at frame end.
std::vector<std::weak_ptr<GameObject>>& Doomed() {
    // Weak entries do not keep an object alive; one that is already gone at the flush is skipped.
    static std::vector<std::weak_ptr<GameObject>> doomed;
    return doomed;
}

}  // namespace

GameObject::GameObject(std::string name) : m_name(std::move(name)), m_rect(this) {}

GameObject::~GameObject() {
    // Components go first while their object (and its children) still exist.
    m_components.clear();
    m_children.clear();
}

const std::vector<std::shared_ptr<GameObject>>& GameObject::roots() {
    return Roots();
}

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    // The constructor is private, so make_shared cannot be used. The list joined below becomes the
    // owner, and callers get a plain pointer that does not keep the object alive.
    std::shared_ptr<GameObject> object(new GameObject(name));
    object->m_parent = parent;
    if (parent) {
        parent->m_children.push_back(object);
    } else {
        Roots().push_back(object);
    }
    return object.get();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->m_parent) {
        if (!o->m_activeSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active || m_destroyed) {
        return;
    }
    // Under an inactive ancestor only the flag is recorded. A child switched on inside a hidden
    // panel gets its calls when ActivateTree comes down from the panel.
    bool parentActive = !m_parent || m_parent->activeInHierarchy();
    m_activeSelf = active;
    if (!parentActive) {
        return;
    }
    if (active) {
        ActivateTree();
    } else {
        DeactivateTree();
    }
}

void GameObject::ActivateTree() {
    if (!m_activeSelf || m_destroyed) {
        return;
    }
    // Index loops: a lifecycle call may add components or children.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (!c->m_awoken) {
            // Set before the call, so a nested activation from inside Awake does not call it
            // again. Awake runs for disabled components too.
            c->m_awoken = true;
            c->Awake();
        }
        // Tested after Awake, which may have disabled the component or deactivated or destroyed
        // the object.
        if (c->m_enabled && !c->m_enabledCalled && m_activeSelf && !m_destroyed) {
            c->m_enabledCalled = true;
            c->OnEnable();
        }
    }
    auto children = m_children;
    for (auto& child : children) {
        child->ActivateTree();
    }
}

// Runs OnDisable from the deepest children upwards. The children's own flags stay as they are, so
// activating the parent again brings back the same children. A child that is already off is
// skipped, as its components were told when it was switched off.
void GameObject::DeactivateTree() {
    auto children = m_children;
    for (auto& child : children) {
        if (child->m_activeSelf) {
            child->DeactivateTree();
        }
    }
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        RoutineScheduler::Instance().StopAll(c);
        // Pairs each OnDisable with an earlier OnEnable and makes a second pass over the same tree
        // harmless.
        if (c->m_enabledCalled) {
            c->m_enabledCalled = false;
            c->OnDisable();
        }
    }
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // Must be set before Awake, which may already ask for its object or sibling components. On an
    // inactive object both calls are left to ActivateTree.
    c->m_gameObject = this;
    m_components.push_back(std::move(component));
    if (activeInHierarchy() && !m_destroyed) {
        c->m_awoken = true;
        c->Awake();
        if (c->m_enabled && !m_destroyed && activeInHierarchy()) {
            c->m_enabledCalled = true;
            c->OnEnable();
        }
    }
    return c;
}

void GameObject::DestroyTree() {
    if (m_destroyed) {
        return;
    }
    if (activeInHierarchy()) {
        // Disables the whole tree before the first OnDestroy. The recursion below may come through
        // here again for a child, but m_enabledCalled is then already false.
        DeactivateTree();
    }
    m_destroyed = true;
    auto children = m_children;
    for (auto& child : children) {
        child->DestroyTree();
    }
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        RoutineScheduler::Instance().StopAll(c);
        // A component that was never awake gets no OnDestroy.
        if (c->m_awoken) {
            c->OnDestroy();
        }
    }
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->m_destroyed) {
        return;
    }
    object->DestroyTree();
    // Only the top object is queued; its children leave the tree along with it. Pointers to them
    // stay usable until the flush.
    Doomed().push_back(object->weak_from_this());
}

std::vector<std::shared_ptr<GameObject>>& GameObject::SiblingList() {
    return m_parent ? m_parent->m_children : Roots();
}

void GameObject::FlushDestroyed() {
    // Takes the queue away first, so an object destroyed while this loop runs waits for the next
    // flush.
    auto doomed = std::move(Doomed());
    Doomed().clear();
    for (auto& weak : doomed) {
        // This reference holds the object while it is erased from its list, so its destructor
        // cannot run in the middle of the erase.
        if (auto object = weak.lock()) {
            auto& list = object->SiblingList();
            list.erase(std::remove(list.begin(), list.end(), object), list.end());
            object->m_parent = nullptr;
        }
    }
}

void GameObject::DestroyAllImmediate() {
    // The copy keeps the roots alive until the function returns, after the root list has been
    // emptied.
    auto roots = Roots();
    for (auto& root : roots) {
        Destroy(root.get());
    }
    FlushDestroyed();
    Roots().clear();
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == m_parent) {
        SetAsLastSibling();
        return;
    }
    for (GameObject* p = parent; p; p = p->m_parent) {
        if (p == this) {
            return;  // never under one of its own children
        }
    }
    bool wasActive = activeInHierarchy();
    // Holds the object between leaving the old list and joining the new one; the old list may have
    // had the only owning reference.
    std::shared_ptr<GameObject> self = shared_from_this();
    auto& oldList = SiblingList();
    oldList.erase(std::remove(oldList.begin(), oldList.end(), self), oldList.end());
    // SiblingList follows m_parent, so the old list must be fetched before this line and the new
    // one after it.
    m_parent = parent;
    SiblingList().push_back(self);
    bool nowActive = activeInHierarchy();
    // Components hear of a move only when the combined state changes. An active object moved under
    // an inactive parent is deactivated but keeps its own flag, so it returns with that parent.
    if (!m_destroyed && wasActive != nowActive) {
        if (nowActive) {
            ActivateTree();
        } else {
            DeactivateTree();
        }
    }
}

// Destroyed children still count here until the flush.
GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)].get();
}

int GameObject::siblingIndex() const {
    const auto& list = m_parent ? m_parent->m_children : Roots();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    std::shared_ptr<GameObject> self = shared_from_this();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    // The index counts the list without this object: moving A to 1 in [A, B, C] leaves [B, C] and
    // gives [B, A, C]. Values out of range go to the nearest end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, self);
}

void GameObject::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(SiblingList().size()));
}

// Goes down one name at a time, taking the first matching child that is not destroyed. "A/B" looks
// for A here, then B under that A; an empty path gives this object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty() && node) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : node->m_children) {
            if (!child->m_destroyed && child->m_name == part) {
                next = child.get();
                break;
            }
        }
        node = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(node);
}

GameObject* GameObject::FindInScene(std::string_view path) {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (const auto& root : Roots()) {
        if (root->m_destroyed || root->m_name != first) {
            continue;
        }
        GameObject* found = rest.empty() ? root.get() : root->Find(rest);
        // An inactive match does not end the search; a later root with the same name is tried.
        if (found && found->activeInHierarchy()) {
            return found;
        }
    }
    return nullptr;
}

std::string GameObject::path() const {
    return m_parent ? m_parent->path() + "/" + m_name : m_name;
}

void GameObject::ForEach(bool includeInactive, const std::function<void(const GameObject&)>& visit) const {
    // Only each object's own flag is tested, so a search started below an inactive ancestor still
    // visits objects. A refused object hides its whole subtree. Parents come before children,
    // which decides the first result of GetComponentInChildren.
    if (m_destroyed || (!includeInactive && !m_activeSelf)) {
        return;
    }
    visit(*this);
    for (const auto& child : m_children) {
        child->ForEach(includeInactive, visit);
    }
}

void GameObject::UpdateTree() {
    for (size_t i = 0; i < m_components.size(); ++i) {
        // Checked for each component, because an Update may deactivate or destroy the object; the
        // children are then skipped as well.
        if (m_destroyed || !m_activeSelf) {
            return;
        }
        Component* c = m_components[i].get();
        if (!c->m_enabled || !c->m_enabledCalled) {
            continue;
        }
        if (!c->m_started) {
            c->m_started = true;
            c->Start();
            // Start may have switched the component or object off, in which case the first Update
            // must not follow.
            if (m_destroyed || !m_activeSelf || !c->m_enabled) {
                continue;
            }
        }
        c->Update();
    }
    // Copied after the components ran, so a child they created is updated this frame, while one
    // added by another child's Update waits for the next.
    auto children = m_children;
    for (auto& child : children) {
        if (child->m_activeSelf && !child->m_destroyed && !m_destroyed && m_activeSelf) {
            child->UpdateTree();
        }
    }
}

void GameObject::UpdateAll() {
    auto roots = Roots();
    for (auto& root : roots) {
        if (root->m_activeSelf && !root->m_destroyed) {
            root->UpdateTree();
        }
    }
}

void GameObject::BroadcastApplicationPause(bool paused) {
    // The list is gathered first and each component is tested just before its call, so one
    // disabled by an earlier handler is left out.
    for (auto* c : FindObjectsOfType<Component>()) {
        if (c->isActiveAndEnabled()) {
            c->OnApplicationPause(paused);
        }
    }
}

void GameObject::BroadcastApplicationQuit() {
    for (auto* c : FindObjectsOfType<Component>()) {
        if (c->isActiveAndEnabled()) {
            c->OnApplicationQuit();
        }
    }
}
