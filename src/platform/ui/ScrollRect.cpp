/*
 * Turns drags, wheel steps and elapsed time into a new anchored position for the content. Content
 * and viewport are both measured in the viewport's local space, and CalculateOffset compares the
 * two to find how far a move must be corrected. A drag stores its starting point in OnBeginDrag
 * and places the content in OnDrag, while Step, run by Update, samples the speed; after the drag
 * Step spends that speed on inertia or springs the content back. Bounds are only as fresh as the
 * last layout, so the entry points that start a movement call RebuildContentLayout first.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/PointerEventData.h"

namespace {

// Lets the loops below treat x and y with the same code; the reference makes the chosen axis
// assignable.
float& Along(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Needed for temporaries such as v.size(), which cannot bind to the non-const overload.
float Along(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// A critically damped spring towards `target`, as game engines smooth a value.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the elasticity is set to zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for any positive step, so a long frame cannot
    // make the spring blow up. With smoothTime 0.1 and dt 0.02, x is 0.4 and decay 0.67; starting
    // at rest from 0 towards 100, the output is about 6.2 and the velocity about 536.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step has passed the target from the side it started on: the value then lands
    // on the target and the velocity becomes zero, so the spring does not swing back and forth.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0;
    }
    return output;
}

}  // namespace

const RectTransform* ScrollRect::ViewTransform() const {
    GameObject* view = viewport.get();
    return view ? &view->rectTransform() : &rectTransform();
}

void ScrollRect::RebuildContentLayout() const {
    if (GameObject* c = content.get()) {
        if (auto* grid = c->GetComponent<GridLayoutGroup>()) {
            grid->Rebuild();
        }
    }
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    Rect r = ViewTransform()->rect();
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

// Without content the viewport's own bounds are returned, so the callers see nothing hidden and
// nothing to correct.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    GameObject* c = content.get();
    if (!c) {
        return ViewBounds();
    }
    const RectTransform& crt = c->rectTransform();
    const RectTransform* view = ViewTransform();
    Rect r = crt.rect();
    // All four corners are converted because a rotation between the two spaces can make any of
    // them the extreme one.
    Vector2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    float inf = std::numeric_limits<float>::infinity();
    Bounds b{{inf, inf}, {-inf, -inf}};
    for (Vector2 corner : corners) {
        Vector2 p = view->WorldToLocal(crt.LocalToWorld(corner));
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    Bounds v = ViewBounds();
    for (int a = 0; a < 2; ++a) {
        // Grows content smaller than the view to the view's size, keeping the pivot's place. For a
        // view 100 wide and content from 0 to 40, the excess is 60: pivot 0 gives 0 to 100, pivot
        // 1 gives -60 to 40. Without this, small content would count as out of bounds on one side
        // or the other.
        float excess = Along(v.size(), a) - Along(b.size(), a);
        if (excess > 0) {
            float pivot = Along(crt.pivot, a);
            float centre = (Along(b.min, a) + Along(b.max, a)) * 0.5f - excess * (pivot - 0.5f);
            float half = Along(v.size(), a) * 0.5f;
            Along(b.min, a) = centre - half;
            Along(b.max, a) = centre + half;
        }
    }
    return b;
}

// The delta is relative to where the content is now, not to the start of a drag. Disabled axes and
// unrestricted movement get no correction. With a view from 0 to 100 and content from -50 to 150,
// a delta of 70 on x puts the left edge at 20, so the offset is -20.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted || !content.get()) {
        return offset;
    }
    Bounds v = ViewBounds();
    Bounds c = ContentBounds();
    bool enabled[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!enabled[a]) {
            continue;
        }
        float min = Along(c.min, a) + Along(delta, a);
        float max = Along(c.max, a) + Along(delta, a);
        // Horizontal content rests on its left edge, vertical content on its top edge.
        if (a == 0) {
            if (min > v.min.x) {
                offset.x = v.min.x - min;
            } else if (max < v.max.x) {
                offset.x = v.max.x - max;
            }
        } else {
            if (max < v.max.y) {
                offset.y = v.max.y - max;
            } else if (min > v.min.y) {
                offset.y = v.min.y - min;
            }
        }
    }
    return offset;
}

// Turns the distance pulled past an edge into the distance shown, which grows ever more slowly and
// stays below the view size. A pull of 100 in a view of 100 shows about 35; the sign follows the
// input.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) {
        return 0;
    }
    float pulled = (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize;
    return overStretching < 0 ? -pulled : pulled;
}

Vector2 ScrollRect::contentPosition() const {
    GameObject* c = content.get();
    return c ? c->rectTransform().anchoredPosition : Vector2{};
}

void ScrollRect::SetContentPosition(Vector2 position) {
    SetAnchored(position);
}

// Common path for drag, wheel, inertia and spring. A disabled axis keeps its present value, and
// listeners are told only after a real change, with the new position already stored.
void ScrollRect::SetAnchored(Vector2 position) {
    GameObject* c = content.get();
    if (!c) {
        return;
    }
    Vector2& current = c->rectTransform().anchoredPosition;
    Vector2 next{horizontal ? position.x : current.x, vertical ? position.y : current.y};
    if (next == current) {
        return;
    }
    current = next;
    onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() const {
    Bounds v = ViewBounds();
    Bounds c = ContentBounds();
    Vector2 result;
    for (int a = 0; a < 2; ++a) {
        // Length of content that does not fit in the view. With a view from 0 to 100 and content
        // from -50 to 150, 100 is hidden and the result is 0.5; with nothing hidden the division
        // is avoided and the answer is 0 or 1.
        float hidden = Along(c.size(), a) - Along(v.size(), a);
        if (hidden <= 0) {
            Along(result, a) = Along(v.min, a) > Along(c.min, a) ? 1.0f : 0.0f;
        } else {
            Along(result, a) = (Along(v.min, a) - Along(c.min, a)) / hidden;
        }
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetNormalizedAxis(position.x, 0);
    SetNormalizedAxis(position.y, 1);
}

// Inverse of normalizedPosition for one axis. The value is not clamped, so one outside 0 to 1
// places the content past its edge. With 100 hidden, a view starting at 0 and content starting at
// -50, the value 0.25 wants the content's minimum at -25 and so moves it by 25.
void ScrollRect::SetNormalizedAxis(float value, int axis) {
    GameObject* c = content.get();
    if (!c) {
        return;
    }
    RebuildContentLayout();
    Bounds v = ViewBounds();
    Bounds b = ContentBounds();
    float hidden = Along(b.size(), axis) - Along(v.size(), axis);
    float wantedMin = Along(v.min, axis) - value * hidden;
    Vector2 position = c->rectTransform().anchoredPosition;
    float delta = wantedMin - Along(b.min, axis);
    // Close enough counts as already there: no event is sent, and a running movement is not
    // stopped.
    if (std::fabs(delta) < 0.01f) {
        return;
    }
    Along(position, axis) += delta;
    // Only the asked axis moves, whatever the other axis allows.
    Vector2& current = c->rectTransform().anchoredPosition;
    current = position;
    m_velocity = {0, 0};
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // A finger on a moving list stops it.
    m_velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content.get()) {
        return;
    }
    RebuildContentLayout();
    // From where the finger went down, so the content keeps up with it past the threshold.
    m_pointerStart = ViewTransform()->WorldToLocal(eventData.pressPosition);
    // Drag positions are worked out from this fixed pair of start points, so errors do not add up
    // from one event to the next.
    m_contentStart = contentPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!m_dragging || !isActiveAndEnabled()) {
        return;
    }
    Vector2 cursor = ViewTransform()->WorldToLocal(eventData.position);
    Vector2 position = m_contentStart + (cursor - m_pointerStart);
    // First brings the wanted position back to the edge; clamped movement stops there, while
    // elastic movement adds part of the pull again below. Pulled 100 past the left edge in a view
    // 100 wide, the offset is -100 and the content ends about 35 past the edge.
    Vector2 offset = CalculateOffset(position - contentPosition());
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        Bounds v = ViewBounds();
        if (offset.x != 0) {
            position.x -= RubberDelta(offset.x, v.size().x);
        }
        if (offset.y != 0) {
            position.y -= RubberDelta(offset.y, v.size().y);
        }
    }
    SetAnchored(position);
}

// Leaves m_velocity as Step last sampled it, which is what carries the content on after release.
void ScrollRect::OnEndDrag(PointerEventData&) {
    m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content.get()) {
        return;
    }
    RebuildContentLayout();
    // The wheel turned away from the player shows what lies above: the content moves down.
    Vector2 delta{eventData.scrollDelta.x, -eventData.scrollDelta.y};
    // A list that scrolls one way takes the stronger of the two wheel axes, so a sideways wheel
    // also moves a vertical list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) {
            delta.y = delta.x;
        }
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) {
            delta.x = delta.y;
        }
        delta.y = 0;
    }
    Vector2 position = contentPosition() + delta * scrollSensitivity;
    // Only clamped movement is corrected here; elastic content may overshoot and is brought back
    // by Step.
    if (movementType == MovementType::Clamped) {
        position = position + CalculateOffset(position - contentPosition());
    }
    SetAnchored(position);
}

void ScrollRect::OnDisable() {
    m_dragging = false;
    m_velocity = {0, 0};
    // Keeps the first sample after enabling again from measuring speed against an old position.
    m_hasPrev = false;
}

void ScrollRect::Update() {
    Step(Time::unscaledDeltaTime());
}

void ScrollRect::Step(float dt) {
    GameObject* c = content.get();
    // A zero step must not get further, since the drag speed below divides by dt.
    if (!c || dt <= 0) {
        return;
    }
    RebuildContentLayout();
    Vector2 offset = CalculateOffset({0, 0});
    if (!m_dragging && (offset != Vector2{} || m_velocity != Vector2{})) {
        Vector2 position = contentPosition();
        for (int a = 0; a < 2; ++a) {
            // A reference, so the spring and the slowdown write straight into m_velocity for the
            // next step.
            float& v = Along(m_velocity, a);
            if (movementType == MovementType::Elastic && Along(offset, a) != 0) {
                float here = Along(position, a);
                Along(position, a) = SmoothDamp(here, here + Along(offset, a), v, elasticity, dt);
                if (std::fabs(v) < 1) {
                    v = 0;
                }
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 is about 135 after one second, however many steps that took. Below
                // 1 it is cut to zero, or the content would creep on with ever smaller moves.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) {
                    v = 0;
                }
                Along(position, a) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            position = position + CalculateOffset(position - contentPosition());
        }
        SetAnchored(position);
    }
    // Blends towards the latest speed instead of taking it whole, so one jerky frame counts for
    // little. At 60 frames per second each step takes a sixth of the new value, so a finger held
    // still for ten frames before release leaves about 16% of the speed.
    if (m_dragging && inertia && m_hasPrev) {
        Vector2 moved = (contentPosition() - m_prevPosition) * (1 / dt);
        m_velocity = Vector2::Lerp(m_velocity, moved, std::min(1.0f, dt * 10));
    }
    m_prevPosition = contentPosition();
    m_hasPrev = true;
}
