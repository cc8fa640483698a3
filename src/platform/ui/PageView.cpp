/*
 * Turns drags, toggles and calls into a target page and glides the scroll view's content to it.
 * Setup lays out the pages, wires the toggles and settles on the starting page. Later moves go
 * through GoToPage, which sets m_targetPage and m_moving; Step then shifts the content each frame
 * until it arrives, and Settle makes the target the current page. A press or a drag clears
 * m_moving and so holds the glide, and the release picks a page again.
 */
#include "platform/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"

ScrollRect* PageView::scroll() const {
    return GetComponent<ScrollRect>();
}

float PageView::pageWidth() const {
    ScrollRect* s = scroll();
    GameObject* view = s ? s->viewport.get() : nullptr;
    return (view ? view->rectTransform() : rectTransform()).rect().width;
}

int PageView::pageCount() const {
    ScrollRect* s = scroll();
    GameObject* content = s ? s->content.get() : nullptr;
    return content ? content->childCount() : 0;
}

float PageView::PagePosition(int page) const {
    // The content moves left to show later pages, hence the minus: with pages 800 wide, page 2 is
    // at -1600.
    return -pageWidth() * static_cast<float>(page);
}

void PageView::Setup() {
    ScrollRect* s = scroll();
    GameObject* content = s ? s->content.get() : nullptr;
    if (!content) {
        return;
    }
    float width = pageWidth();
    int count = pageCount();
    // The content hangs from the viewport's left edge and holds the pages side by side.
    RectTransform& crt = content->rectTransform();
    crt.anchorMin = {0, 0};
    crt.anchorMax = {0, 1};
    crt.pivot = {0, 0.5f};
    // The anchors span the full height, so a sizeDelta of 0 in y means as high as the viewport.
    crt.sizeDelta = {width * static_cast<float>(count), 0};
    for (int i = 0; i < count; ++i) {
        RectTransform& page = content->GetChild(i)->rectTransform();
        page.anchorMin = {0, 0};
        page.anchorMax = {0, 1};
        page.pivot = {0.5f, 0.5f};
        page.sizeDelta = {width, 0};
        page.anchoredPosition = {width * (static_cast<float>(i) + 0.5f), 0};
    }
    s->horizontal = true;
    s->vertical = false;
    s->StopMovement();
    // The inner max keeps the clamp range valid when there are no pages; the page is then 0.
    int page = std::clamp(startingPage, 0, std::max(0, count - 1));
    crt.anchoredPosition = {PagePosition(page), 0};
    m_moving = false;
    m_targetPage = page;
    WirePagination();
    // Raises onPageChanged for the starting page too, at every Setup.
    Settle(page);
}

void PageView::Start() {
    Setup();
}

void PageView::OnDestroy() {
    UnwirePagination();
}

void PageView::WirePagination() {
    // Setup may run again, and without this each toggle would call its listener twice.
    UnwirePagination();
    GameObject* p = pagination.get();
    if (!p) {
        return;
    }
    for (int i = 0; i < p->childCount(); ++i) {
        auto* toggle = p->GetChild(i)->GetComponent<Toggle>();
        if (!toggle) {
            continue;
        }
        int listener = toggle->onValueChanged.AddListener([this, i](bool on) {
            if (on && !m_switchingToggles) {
                GoToPage(i);
            }
        });
        m_wired.push_back({toggle, listener});
    }
}

void PageView::UnwirePagination() {
    for (auto& w : m_wired) {
        if (Toggle* t = w.toggle.get()) {
            t->onValueChanged.RemoveListener(w.listener);
        }
    }
    m_wired.clear();
}

void PageView::ShowPagination(int page) {
    GameObject* p = pagination.get();
    if (!p) {
        return;
    }
    // SetIsOn can call the listeners wired above, which would start a move from inside this
    // update.
    m_switchingToggles = true;
    // The page's toggle first, so a group that may not be empty lets the others go.
    if (Toggle* on = page < p->childCount() ? p->GetChild(page)->GetComponent<Toggle>() : nullptr) {
        on->SetIsOn(true);
    }
    for (int i = 0; i < p->childCount(); ++i) {
        if (auto* t = p->GetChild(i)->GetComponent<Toggle>(); t && i != page) {
            t->SetIsOn(false);
        }
    }
    m_switchingToggles = false;
}

void PageView::GoToPage(int page) {
    int count = pageCount();
    if (count == 0) {
        return;
    }
    page = std::clamp(page, 0, count - 1);
    // OnDrag may already have made this page the target and announced it, so the start event is
    // not raised a second time.
    bool newTarget = page != m_targetPage;
    m_targetPage = page;
    m_moving = true;
    if (ScrollRect* s = scroll()) {
        s->StopMovement();
    }
    ShowPagination(page);
    if (newTarget) {
        onPageChangeStart.Invoke(page);
    }
}

int PageView::NearestPage() const {
    float width = pageWidth();
    ScrollRect* s = scroll();
    if (width <= 0 || !s) {
        return 0;
    }
    // Rounds to the closest page: with a width of 800 and the content at -1300, 1.625 becomes page
    // 2.
    int page = static_cast<int>(std::lround(-s->contentPosition().x / width));
    return std::clamp(page, 0, std::max(0, pageCount() - 1));
}

void PageView::Settle(int page) {
    m_currentPage = page;
    ShowPagination(page);
    onPageChanged.Invoke(page);
}

void PageView::Update() {
    Step(Time::unscaledDeltaTime());
}

void PageView::Step(float dt) {
    ScrollRect* s = scroll();
    if (!m_moving || m_dragging || !s) {
        return;
    }
    s->StopMovement();
    float x = s->contentPosition().x;
    float target = PagePosition(m_targetPage);
    // Covers a share of the remaining way, so the glide slows towards its end. At speed 7.5 and
    // 1/60 s the share is 0.125, and 800 left becomes 700, then 612.5. The cap at 1 keeps a long
    // frame from overshooting.
    float next = x + (target - x) * std::min(1.0f, transitionSpeed * dt);
    // Shares of a shrinking rest would hardly ever land exactly, so the last half unit is jumped.
    // This also makes the exact comparison below succeed.
    if (std::fabs(target - next) < 0.5f) {
        next = target;
    }
    s->SetContentPosition({next, s->contentPosition().y});
    if (next == target) {
        m_moving = false;
        Settle(m_targetPage);
    }
}

void PageView::OnPointerDown(PointerEventData&) {
    // A finger on a gliding view holds it where it is.
    m_moving = false;
}

void PageView::OnPointerUp(PointerEventData&) {
    // Covers a press that stopped a glide between two pages and was let go without a drag. After a
    // drag OnEndDrag chooses the page: m_dragging is still set if this runs before it, and
    // m_moving is set if it runs after.
    if (!m_dragging && !m_moving && scroll() && scroll()->contentPosition().x != PagePosition(m_targetPage)) {
        GoToPage(NearestPage());
    }
}

void PageView::OnBeginDrag(PointerEventData&) {
    ScrollRect* s = scroll();
    if (!s) {
        return;
    }
    m_dragging = true;
    m_moving = false;
    m_dragStartX = s->contentPosition().x;
    // Kept apart from m_targetPage, which OnDrag changes on the way, so that a swipe counts from
    // the page where it began.
    m_dragStartPage = m_targetPage;
    m_dragStartTime = Time::unscaledTime();
}

void PageView::OnDrag(PointerEventData&) {
    // The pagination follows the page that the drag has brought most into view.
    int nearest = NearestPage();
    if (m_dragging && nearest != m_targetPage) {
        m_targetPage = nearest;
        ShowPagination(nearest);
        onPageChangeStart.Invoke(nearest);
    }
}

void PageView::OnEndDrag(PointerEventData&) {
    ScrollRect* s = scroll();
    if (!m_dragging || !s) {
        return;
    }
    m_dragging = false;
    float moved = s->contentPosition().x - m_dragStartX;
    float took = Time::unscaledTime() - m_dragStartTime;
    int page = NearestPage();
    if (took < fastSwipeTime && std::fabs(moved) > fastSwipeDistance) {
        // A quick swipe turns exactly one page from where the drag started.
        page = moved < 0 ? m_dragStartPage + 1 : m_dragStartPage - 1;
    }
    // GoToPage clamps the page, so a swipe past the first or last page glides back to it. From
    // page 2, a move of -150 in 0.2 s leads to page 3 with the default limits, even if page 2 is
    // still the nearest.
    GoToPage(page);
}
