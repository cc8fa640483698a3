/*
 * Relays pointer events from the object it sits on to the two components that Start looks up on
 * ScrollObject. Presses go to the page view, wheel and potential-drag events to the scroll view,
 * and drags to both. OnBeginDrag clears the direction flags, and OnDrag then settles on one
 * direction for the rest of the gesture.
 */
#include "lobby_ui/ScrollEvent.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/PageView.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/ScrollRect.h"

void ScrollEvent::Start() {
    if (GameObject* page = ScrollObject.get()) {
        m_cScrollView = page->GetComponent<ScrollRect>();
        m_cScrollSnap = page->GetComponent<PageView>();
    }
}

void ScrollEvent::OnPointerDown(PointerEventData& eventData) {
    if (PageView* snap = m_cScrollSnap.get()) {
        snap->OnPointerDown(eventData);
    }
}

void ScrollEvent::OnPointerUp(PointerEventData& eventData) {
    if (PageView* snap = m_cScrollSnap.get()) {
        snap->OnPointerUp(eventData);
    }
}

void ScrollEvent::OnScroll(PointerEventData& eventData) {
    if (ScrollRect* view = m_cScrollView.get()) {
        view->OnScroll(eventData);
    }
}

void ScrollEvent::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (ScrollRect* view = m_cScrollView.get()) {
        view->OnInitializePotentialDrag(eventData);
    }
}

void ScrollEvent::OnBeginDrag(PointerEventData& eventData) {
    m_bDragHorizontal = false;
    m_bDragVertical = false;
    m_vecDragLast = eventData.position;
    m_vecDragCurrent = eventData.position;
    m_vecDragMoved = Vector2{0, 0};
    if (ScrollRect* view = m_cScrollView.get()) {
        view->OnBeginDrag(eventData);
    }
    if (PageView* snap = m_cScrollSnap.get()) {
        snap->OnBeginDrag(eventData);
    }
}

void ScrollEvent::OnDrag(PointerEventData& eventData) {
    m_vecDragCurrent = eventData.position;
    // The distance moved on each axis. Canvas points are signed (the origin is the canvas
    // centre), so the step is measured directly, not between distances from the origin.
    m_vecDragMoved.x += std::fabs(m_vecDragCurrent.x - m_vecDragLast.x);
    m_vecDragMoved.y += std::fabs(m_vecDragCurrent.y - m_vecDragLast.y);
    // Vertical is tested first, so it wins when both sums pass in the same event. Once either flag
    // is set, the other can no longer be set until the next OnBeginDrag.
    if (m_vecDragMoved.y > kDragThreshold && !m_bDragHorizontal) {
        m_bDragVertical = true;
    } else if (m_vecDragMoved.x > kDragThreshold) {
        m_bDragHorizontal = true;
    }
    m_vecDragLast = eventData.position;
    // Moves made before the direction is settled are still relayed.
    if (m_bDragVertical) {
        return;
    }
    if (ScrollRect* view = m_cScrollView.get()) {
        view->OnDrag(eventData);
    }
    if (PageView* snap = m_cScrollSnap.get()) {
        snap->OnDrag(eventData);
    }
}

void ScrollEvent::OnEndDrag(PointerEventData& eventData) {
    // Sent after vertical drags too, since both targets were given the matching OnBeginDrag.
    if (ScrollRect* view = m_cScrollView.get()) {
        view->OnEndDrag(eventData);
    }
    if (PageView* snap = m_cScrollSnap.get()) {
        snap->OnEndDrag(eventData);
    }
}
