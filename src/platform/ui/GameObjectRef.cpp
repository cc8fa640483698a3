/*
 * Holds a weak reference, so get() returns null for freed objects and for ones merely marked
 * destroyed.
 */
#include "platform/ui/GameObjectRef.h"

#include "platform/engine/GameObject.h"

GameObjectRef::GameObjectRef(GameObject* object) {
    if (object) {
        m_object = object->weak_from_this();
    }
}

GameObject* GameObjectRef::get() const {
    auto object = m_object.lock();
    return object && !object->isDestroyed() ? object.get() : nullptr;
}
