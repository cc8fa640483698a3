/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and the handle. Pointer
 * input becomes a fraction of the area's length, then a value, and ends in Set, which constrains,
 * stores, redraws and notifies.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/PointerEventData.h"

namespace {

float& Along(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace

void Slider::SetRange(float min, float max) {
    m_min = min;
    m_max = max;
    Set(m_value, false);
}

void Slider::SetWholeNumbers(bool whole) {
    m_wholeNumbers = whole;
    Set(m_value, false);
}

float Slider::Constrain(float value) const {
    // The ends may be given in either order, but std::clamp needs the lower one first.
    float lo = std::min(m_min, m_max);
    float hi = std::max(m_min, m_max);
    value = std::clamp(value, lo, hi);
    return m_wholeNumbers ? std::round(value) : value;
}

void Slider::Set(float value, bool sendCallback) {
    float v = Constrain(value);
    bool changed = v != m_value;
    m_value = v;
    // Redrawn even when the value stays the same, because the range may have changed: 5 moves from
    // half to a quarter when 0 to 10 becomes 0 to 20.
    UpdateVisuals();
    if (changed && sendCallback) {
        onValueChanged.Invoke(v);
    }
}

float Slider::normalizedValue() const {
    if (m_max == m_min) {
        return 0;
    }
    return std::clamp((m_value - m_min) / (m_max - m_min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(m_min + (m_max - m_min) * std::clamp(t, 0.0f, 1.0f));
}

int Slider::axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int a = axis();
    if (GameObject* fill = fillRect.get()) {
        RectTransform& rt = fill->rectTransform();
        // A reversed fill grows from the far end: at t = 0.25 it spans 0.75 to 1.
        Along(rt.anchorMin, a) = reversed() ? 1 - t : 0;
        Along(rt.anchorMax, a) = reversed() ? 1 : t;
    }
    if (GameObject* handle = handleRect.get()) {
        RectTransform& rt = handle->rectTransform();
        float at = reversed() ? 1 - t : t;
        Along(rt.anchorMin, a) = at;
        Along(rt.anchorMax, a) = at;
    }
}

void Slider::SetFromPointer(Vector2 canvasPoint) {
    // The value follows the pointer across the fill area (the fill's parent), else the slider.
    GameObject* area = gameObject();
    if (GameObject* fill = fillRect.get(); fill && fill->parent()) {
        area = fill->parent();
    } else if (GameObject* handle = handleRect.get(); handle && handle->parent()) {
        area = handle->parent();
    }
    const RectTransform& rt = area->rectTransform();
    Rect r = rt.rect();
    Vector2 local = rt.WorldToLocal(canvasPoint);
    float length = axis() == 0 ? r.width : r.height;
    if (length <= 0) {
        return;
    }
    // With an area starting at -100 and 200 long, a local x of 50 gives 0.75; right to left turns
    // that into 0.25, or 2.5 in a range of 0 to 10.
    float t = std::clamp((axis() == 0 ? local.x - r.x : local.y - r.y) / length, 0.0f, 1.0f);
    SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (isActiveAndEnabled() && IsInteractable()) {
        SetFromPointer(eventData.position);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Checked on every move, so a slider made non-interactable during a drag stops following.
    if (isActiveAndEnabled() && IsInteractable()) {
        SetFromPointer(eventData.position);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    // A slider follows the finger from the first movement.
    eventData.useDragThreshold = false;
}

void Slider::OnEnable() {
    // Direction, fillRect and handleRect are plain fields whose assignment redraws nothing, so the
    // anchors are brought up to date here.
    UpdateVisuals();
}
