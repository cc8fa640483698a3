/*
 * Works out placement on demand from the public fields. Nothing is cached, so a change to a parent
 * shows in the next query. Rectangles take their size from the parent's rectangle, and conversions
 * climb the owner's parents until they reach the canvas.
 */
#include "platform/engine/RectTransform.h"

#include <cmath>
#include <numbers>

#include "platform/engine/GameObject.h"

namespace {

// Positive angles turn counter-clockwise; zero returns the input exactly, without rounding.
Vector2 Rotate(Vector2 v, float degrees) {
    if (degrees == 0) {
        return v;
    }
    double rad = degrees * std::numbers::pi / 180.0;
    float c = static_cast<float>(std::cos(rad));
    float s = static_cast<float>(std::sin(rad));
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

const RectTransform* RectTransform::ParentTransform() const {
    GameObject* parent = m_owner ? m_owner->parent() : nullptr;
    return parent ? &parent->rectTransform() : nullptr;
}

Rect RectTransform::parentRect() const {
    if (const RectTransform* p = ParentTransform()) {
        return p->rect();
    }
    // The canvas is centred on the origin: x runs from -540 to 540 and y from -960 to 960.
    return {-kCanvasWidth * 0.5f, -kCanvasHeight * 0.5f, kCanvasWidth, kCanvasHeight};
}

Rect RectTransform::rect() const {
    Rect parent = parentRect();
    // With anchors 0 and 1 in a parent 1080 wide, a sizeDelta.x of -40 gives 1040; with equal
    // anchors the size is sizeDelta alone.
    float w = parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    float h = parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Vector2 RectTransform::AnchorReference() const {
    Rect parent = parentRect();
    // The reference lies between the anchors at the pivot's fraction: anchors 0.2 and 0.6 with
    // pivot 0.5 give 0.4 of the parent's width.
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {parent.x + parent.width * ax, parent.y + parent.height * ay};
}

Vector3 RectTransform::localPosition() const {
    Vector2 p = AnchorReference() + anchoredPosition;
    return {p.x, p.y, localZ};
}

void RectTransform::SetLocalPosition(Vector3 position) {
    // Inverts localPosition by changing only the offset; anchors and size stay as they are.
    anchoredPosition = position.xy() - AnchorReference();
    localZ = position.z;
}

Vector2 RectTransform::LocalToWorld(Vector2 local) const {
    // The order is scale, rotate, then shift into the parent's space; WorldToLocal must undo these
    // steps in reverse.
    Vector2 scaled{local.x * localScale.x, local.y * localScale.y};
    Vector2 inParent = Rotate(scaled, localRotation) + localPosition().xy();
    if (const RectTransform* p = ParentTransform()) {
        return p->LocalToWorld(inParent);
    }
    return inParent;
}

Vector2 RectTransform::WorldToLocal(Vector2 world) const {
    Vector2 inParent = world;
    if (const RectTransform* p = ParentTransform()) {
        inParent = p->WorldToLocal(world);
    }
    Vector2 v = Rotate(inParent - localPosition().xy(), -localRotation);
    // A zero scale cannot be undone, so that axis yields 0 instead of a division by zero.
    return {localScale.x != 0 ? v.x / localScale.x : 0, localScale.y != 0 ? v.y / localScale.y : 0};
}

Vector3 RectTransform::position() const {
    Vector2 p = LocalToWorld({0, 0});
    // Depth is this object's own localZ; parents add nothing to it.
    return {p.x, p.y, localZ};
}

void RectTransform::SetPosition(Vector3 world) {
    Vector2 inParent = world.xy();
    if (const RectTransform* p = ParentTransform()) {
        inParent = p->WorldToLocal(world.xy());
    }
    SetLocalPosition({inParent.x, inParent.y, world.z});
}

Vector2 RectTransform::lossyScale() const {
    Vector2 s{localScale.x, localScale.y};
    if (const RectTransform* p = ParentTransform()) {
        Vector2 ps = p->lossyScale();
        s = {s.x * ps.x, s.y * ps.y};
    }
    return s;
}

// Leaves pivot, scale, rotation and depth alone.
void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}
