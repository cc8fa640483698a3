#pragma once

#include <memory>

class GameObject;

// A non-owning link to another scene object (a scroll view's content, a slider's fill) that
// reads as null once that object is destroyed.
class GameObjectRef {
public:
    GameObjectRef() = default;
    GameObjectRef(GameObject* object);

    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::weak_ptr<GameObject> m_object;
};
