#pragma once

#include <map>

#include "platform/engine/Vector.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/PointerEventData.h"

class GameObject;

// Routes the pointer to the scene: each pointer (the mouse or a finger) is hit-tested against
// the graphics in reverse drawing order, and its press, release, click, drag and wheel go to the
// topmost object under it that takes them. A press on something selectable selects it (text
// entry focus). The back key is read here by the screens.
class EventSystem {
public:
    static EventSystem& Instance();

    // Distance in canvas points a pressed pointer moves before it drags.
    float dragThreshold = 10;
    // Two presses on one object within this many seconds count as a double click.
    float multiClickTime = 0.3f;

    // The object of the topmost graphic under `point` that takes the pointer, or nullptr.
    // Graphics that are not raycast targets, lie outside a mask above them or under a canvas
    // group that lets raycasts through are passed over.
    static GameObject* Raycast(Vector2 point);

    // One pointer's state this frame: where it is, and whether it went down or up. Returns the
    // object that took a click on this release, or nullptr when none did.
    GameObject* ProcessPointer(int pointerId, Vector2 position, bool pressed, bool released);
    void ProcessScroll(Vector2 position, Vector2 delta);
    // Reads the frame's input (mouse, touches, wheel) and routes it.
    void ProcessInput();
    // Routes the input at the events stage of every frame, from now on.
    void Install();

    // Whether the back key (Escape) went down this frame.
    bool backKeyDown() const;

    GameObject* selected() const { return m_selected.get(); }
    // Deselects the old object and selects the new one (either may be none).
    void SetSelected(GameObject* object);

    // Forgets every pointer and the selection (tests, restart).
    void Reset();

private:
    EventSystem() = default;
    void Press(PointerEventData& data);
    void Drag(PointerEventData& data);
    GameObject* Release(PointerEventData& data);

    std::map<int, PointerEventData> m_pointers;
    GameObjectRef m_selected;
    GameObjectRef m_lastClicked;
    int m_stage = 0;
};
