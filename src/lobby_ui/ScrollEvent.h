#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IInitializePotentialDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/IScrollHandler.h"

class PageView;
class ScrollRect;

// On the vertically scrolling content of a lobby page: relays pointer events to the page view
// around it, so a horizontal swipe turns the page and a vertical one only scrolls the page.
class ScrollEvent : public Component,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IScrollHandler,
                    public IInitializePotentialDragHandler,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler {
public:
    static constexpr float kDragThreshold = 50.0f;

    // The page view's object: its scroll view and snapping page view take the relayed events.
    GameObjectRef ScrollObject;

    void Start() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    bool IsDragHorizontal() const { return m_bDragHorizontal; }
    bool IsDragVertical() const { return m_bDragVertical; }

private:
    ObjectRef<ScrollRect> m_cScrollView;
    ObjectRef<PageView> m_cScrollSnap;
    bool m_bDragHorizontal = false;
    bool m_bDragVertical = false;
    Vector2 m_vecDragLast;
    Vector2 m_vecDragCurrent;
    Vector2 m_vecDragMoved;
};
