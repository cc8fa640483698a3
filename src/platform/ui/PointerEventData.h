#pragma once

#include <memory>

#include "platform/engine/Vector.h"

class GameObject;

// What the event system knows about one pointer (the mouse or one finger) while it is down,
// handed to every handler it calls. Positions are canvas coordinates.
class PointerEventData {
public:
    static constexpr int kMousePointerId = -1;

    int pointerId = kMousePointerId;
    Vector2 position;
    // Movement since the previous event of this pointer.
    Vector2 delta;
    Vector2 pressPosition;
    // Wheel movement; y is positive when the wheel turns away from the player.
    Vector2 scrollDelta;
    bool dragging = false;
    bool eligibleForClick = false;
    // Handlers of the potential-drag event may clear this to start dragging at the first move.
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;

    // The object under the pointer, the one that took the press and the one that takes the drag.
    GameObject* pointerCurrent() const { return Alive(m_current); }
    GameObject* pointerPress() const { return Alive(m_press); }
    GameObject* pointerDrag() const { return Alive(m_drag); }
    void SetPointerCurrent(GameObject* object) { m_current = Weak(object); }
    void SetPointerPress(GameObject* object) { m_press = Weak(object); }
    void SetPointerDrag(GameObject* object) { m_drag = Weak(object); }

private:
    static GameObject* Alive(const std::weak_ptr<GameObject>& weak);
    static std::weak_ptr<GameObject> Weak(GameObject* object);

    std::weak_ptr<GameObject> m_current;
    std::weak_ptr<GameObject> m_press;
    std::weak_ptr<GameObject> m_drag;
};
