/*
 * Turns pointer and wheel input into handler calls on scene objects. ProcessInput feeds
 * ProcessPointer, which hit-tests the position and then runs Press, Drag and Release in that order
 * on the PointerEventData kept per pointer id. That record carries the press target, drag target
 * and click state from one frame to the next. Raycast walks the scene from the last root backwards
 * and returns the first object that can be hit. Handlers may change the selection or the event
 * data midway, so some state is read again after they ran.
 */
#include "platform/ui/EventSystem.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/render/Graphic.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDeselectHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IInitializePotentialDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/IScrollHandler.h"
#include "platform/ui/ISelectHandler.h"
#include "platform/ui/Mask.h"

namespace {

bool Contains(const GameObject& object, Vector2 point) {
    const RectTransform& rt = object.rectTransform();
    Vector2 local = rt.WorldToLocal(point);
    return rt.rect().Contains(local.x, local.y);
}

// Whether the pointer may hit this object's own graphics, given whether the groups above let
// it through (`blocked` when they do not).
bool BlockedBelow(const GameObject& object, bool blocked) {
    for (const auto& c : object.components()) {
        auto* group = dynamic_cast<const CanvasGroup*>(c.get());
        if (group && group->enabled()) {
            // Cancels only what came from above; the group's own blocksRaycasts still decides
            // next.
            if (group->ignoreParents) {
                blocked = false;
            }
            if (!group->blocksRaycasts) {
                return true;
            }
        }
    }
    return blocked;
}

bool ClipsOut(const GameObject& object, Vector2 point) {
    for (const auto& c : object.components()) {
        auto* mask = dynamic_cast<const Mask*>(c.get());
        if (mask && mask->enabled() && !Contains(object, point)) {
            return true;
        }
    }
    return false;
}

// Later children are drawn over earlier ones and children over their parent: walk in reverse.
GameObject* Hit(GameObject& object, Vector2 point, bool blocked) {
    if (!object.activeSelf() || object.isDestroyed()) {
        return nullptr;
    }
    // The children of a blocked object are still visited, because a group further down may ignore
    // its parents and take the pointer again.
    blocked = BlockedBelow(object, blocked);
    if (!ClipsOut(object, point)) {
        for (int i = object.childCount() - 1; i >= 0; --i) {
            if (GameObject* hit = Hit(*object.GetChild(i), point, blocked)) {
                return hit;
            }
        }
    }
    if (blocked) {
        return nullptr;
    }
    for (const auto& c : object.components()) {
        auto* graphic = dynamic_cast<const Graphic*>(c.get());
        if (graphic && graphic->enabled() && graphic->raycastTarget && Contains(object, point)) {
            return &object;
        }
    }
    return nullptr;
}

}  // namespace

EventSystem& EventSystem::Instance() {
    static EventSystem system;
    return system;
}

GameObject* EventSystem::Raycast(Vector2 point) {
    const auto& roots = GameObject::roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        if (GameObject* hit = Hit(**it, point, false)) {
            return hit;
        }
    }
    return nullptr;
}

void EventSystem::SetSelected(GameObject* object) {
    GameObject* old = m_selected.get();
    if (old == object) {
        return;
    }
    // Set before the handlers run, so they already see the new selection and a different choice
    // made in OnDeselect is not overwritten.
    m_selected = object;
    if (old) {
        ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    }
    // If OnDeselect moved the selection on, this object is no longer selected and gets no
    // OnSelect.
    if (object && m_selected.get() == object) {
        ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    }
}

GameObject* EventSystem::ProcessPointer(int pointerId, Vector2 position, bool pressed, bool released) {
    auto [it, fresh] = m_pointers.try_emplace(pointerId);
    PointerEventData& data = it->second;
    data.pointerId = pointerId;
    // A pointer seen for the first time has no earlier position to measure from.
    data.delta = fresh ? Vector2{} : position - data.position;
    data.position = position;
    data.SetPointerCurrent(Raycast(position));
    if (pressed) {
        Press(data);
    }
    Drag(data);
    GameObject* clicked = nullptr;
    if (released) {
        clicked = Release(data);
        // The mouse entry stays, so its clickTime and clickCount reach the next press.
        if (pointerId != PointerEventData::kMousePointerId) {
            m_pointers.erase(pointerId);
        }
    }
    return clicked;
}

void EventSystem::Press(PointerEventData& data) {
    GameObject* over = data.pointerCurrent();
    data.eligibleForClick = true;
    // ProcessInput skips the mouse while it is up, so the delta may span the whole move since the
    // last release; a press starts from zero.
    data.delta = {0, 0};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;

    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
    SetSelected(selectable);

    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // Without a down handler the click handler becomes the press target, so Release can still
    // match it.
    if (!press) {
        press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    }
    float now = Time::unscaledTime();
    // Measured from the previous press, not the first: with 0.3 seconds, presses at 1.0 and 1.2
    // count 2, and one at 1.6 starts again at 1.
    if (press && press == m_lastClicked.get() && now - data.clickTime < multiClickTime) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    m_lastClicked = press;
    data.SetPointerPress(press);

    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    data.SetPointerDrag(drag);
    // A handler may clear useDragThreshold here; any movement then starts the drag.
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Drag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag();
    if (!drag) {
        return;
    }
    if (!data.dragging) {
        Vector2 moved = data.position - data.pressPosition;
        float distance = std::sqrt(moved.x * moved.x + moved.y * moved.y);
        // With a threshold of 10, a move of (6, 8) has length 10 and starts the drag; (6, 7),
        // about 9.2, does not.
        bool past = data.useDragThreshold ? distance >= dragThreshold : distance > 0;
        if (!past) {
            return;
        }
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    // A pointer held still sends no OnDrag, though the drag stays open.
    if (data.delta == Vector2{}) {
        return;
    }
    // Dragging something else than what was pressed cancels the press: no click follows.
    if (GameObject* press = data.pointerPress(); press != drag) {
        // Clearing the press target below makes this happen once per press. When one object is
        // both pressed and dragged, this is skipped and a click can still follow.
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.SetPointerPress(nullptr);
    }
    if (GameObject* still = data.pointerDrag()) {
        ExecuteEvents::Execute<IDragHandler>(still, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

GameObject* EventSystem::Release(PointerEventData& data) {
    GameObject* press = data.pointerPress();
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(data.pointerCurrent());
    GameObject* clicked = nullptr;
    // Press and release must resolve to the same object, so letting go elsewhere gives no click.
    if (press && press == clickHandler && data.eligibleForClick) {
        clicked = press;
        // The click may destroy the object; the caller compares it, never uses it.
        ExecuteEvents::Execute<IPointerClickHandler>(
            press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    // Comes after the click, and only a drag that really began gets its OnEndDrag.
    if (GameObject* drag = data.pointerDrag(); drag && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    data.eligibleForClick = false;
    data.dragging = false;
    data.SetPointerPress(nullptr);
    data.SetPointerDrag(nullptr);
    return clicked;
}

void EventSystem::ProcessScroll(Vector2 position, Vector2 delta) {
    // A temporary event, so the wheel leaves the press and drag state in m_pointers alone.
    PointerEventData data;
    data.position = position;
    data.scrollDelta = delta;
    GameObject* over = Raycast(position);
    data.SetPointerCurrent(over);
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(data); });
}

void EventSystem::ProcessInput() {
    // Mouse and touch come as one pointer.
    bool down = Input::pointerDown();
    bool up = Input::pointerUp();
    if (down || up || Input::pointerHeld()) {
        ProcessPointer(PointerEventData::kMousePointerId, Input::pointerPosition(), down, up);
    }
    if (Vector2 wheel = Input::scrollDelta(); wheel != Vector2{}) {
        ProcessScroll(Input::pointerPosition(), wheel);
    }
}

bool EventSystem::backKeyDown() const {
    return Input::GetKeyDown(Input::Key::Escape);
}

void EventSystem::Install() {
    // A non-zero m_stage means the stage is in place, so calling again does not route the input
    // twice.
    if (m_stage == 0) {
        m_stage = Engine::Instance().AddStage(Engine::Stage::Events, [this] { ProcessInput(); });
    }
}

void EventSystem::Reset() {
    // Unlike SetSelected(nullptr), this sends no OnDeselect. The installed stage and the
    // thresholds stay.
    m_pointers.clear();
    m_selected = nullptr;
    m_lastClicked = nullptr;
}
