/*
 * Refers to objects weakly, so one destroyed between two events reads as null and is not kept
 * alive by the pointer.
 */
#include "platform/ui/PointerEventData.h"

#include "platform/engine/GameObject.h"

GameObject* PointerEventData::Alive(const std::weak_ptr<GameObject>& weak) {
    auto object = weak.lock();
    return object && !object->isDestroyed() ? object.get() : nullptr;
}

std::weak_ptr<GameObject> PointerEventData::Weak(GameObject* object) {
    return object ? object->weak_from_this() : std::weak_ptr<GameObject>();
}
