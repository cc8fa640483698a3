#pragma once

#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"

// Delivery of one kind of event (a handler interface H) to scene objects: every active, enabled
// component of the object that implements H takes it, in component order.
class ExecuteEvents {
public:
    template <class H>
    static bool CanHandle(const GameObject* object) {
        if (!object || object->isDestroyed() || !object->activeInHierarchy()) {
            return false;
        }
        for (const auto& c : object->components()) {
            if (c->enabled() && dynamic_cast<H*>(c.get())) {
                return true;
            }
        }
        return false;
    }

    // Sends the event to `object`; false when nothing on it takes the kind.
    template <class H>
    static bool Execute(GameObject* object, const std::function<void(H&)>& send) {
        if (!CanHandle<H>(object)) {
            return false;
        }
        // A handler may add components; those take the next event, not this one.
        std::vector<Component*> targets;
        for (const auto& c : object->components()) {
            targets.push_back(c.get());
        }
        for (Component* c : targets) {
            if (auto* h = dynamic_cast<H*>(c); h && c->isActiveAndEnabled()) {
                send(*h);
            }
        }
        return true;
    }

    // The object at or above `object` that takes the kind, or nullptr.
    template <class H>
    static GameObject* GetEventHandler(GameObject* object) {
        for (GameObject* o = object; o; o = o->parent()) {
            if (CanHandle<H>(o)) {
                return o;
            }
        }
        return nullptr;
    }

    // Sends the event to the first object at or above `object` that takes it; returns that object.
    template <class H>
    static GameObject* ExecuteHierarchy(GameObject* object, const std::function<void(H&)>& send) {
        GameObject* handler = GetEventHandler<H>(object);
        Execute<H>(handler, send);
        return handler;
    }
};
