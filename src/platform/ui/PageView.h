#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/UIEvent.h"

class ScrollRect;
class Toggle;

// A horizontal page view: the children of its scroll view's content are pages as wide as the
// viewport, side by side. A swipe ends on the next or previous page when it is quick, else on
// the nearest one; the content then glides there. The pagination's toggles (one per page, in
// child order) follow the page, and switching one on moves the view to its page.
class PageView : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    int startingPage = 0;
    // The object whose children carry the page toggles; none for no pagination.
    GameObjectRef pagination;
    // How quickly the content glides to its page (fraction of the way per 1/60 s, times 60).
    float transitionSpeed = 7.5f;
    // A swipe shorter in time than this and longer than the distance turns one page.
    float fastSwipeTime = 0.3f;
    float fastSwipeDistance = 100;
    // Told the page index when a move towards a new page starts and when the view settles.
    UIEvent<int> onPageChangeStart;
    UIEvent<int> onPageChanged;

    // Lays the pages out again and jumps to the starting page.
    void Setup();
    int pageCount() const;
    int currentPage() const { return m_currentPage; }
    // The page the view is moving to, or resting on.
    int targetPage() const { return m_targetPage; }
    bool isMoving() const { return m_moving; }
    void GoToPage(int page);
    void NextPage() { GoToPage(m_targetPage + 1); }
    void PreviousPage() { GoToPage(m_targetPage - 1); }

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    // One frame of the glide over `dt` seconds (Update uses real frame time).
    void Step(float dt);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

private:
    ScrollRect* scroll() const;
    float pageWidth() const;
    float PagePosition(int page) const;
    int NearestPage() const;
    void Settle(int page);
    void ShowPagination(int page);
    void WirePagination();
    void UnwirePagination();

    int m_currentPage = 0;
    int m_targetPage = 0;
    bool m_moving = false;
    bool m_dragging = false;
    float m_dragStartX = 0;
    float m_dragStartTime = 0;
    int m_dragStartPage = 0;
    // Set while the view itself switches the toggles, so their listeners do not move it.
    bool m_switchingToggles = false;
    struct Wired {
        ObjectRef<Toggle> toggle;
        int listener;
    };
    std::vector<Wired> m_wired;
};
