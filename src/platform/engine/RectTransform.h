#pragma once

#include "platform/engine/Rect.h"
#include "platform/engine/Vector.h"

class GameObject;

// Placement of a screen object inside its parent's rectangle: anchors (fractions of the parent),
// a pivot (fraction of its own size), the pivot's offset from the anchors, the size beyond the
// anchors' span, and a local scale and rotation about the pivot. Every object has one.
class RectTransform {
public:
    explicit RectTransform(GameObject* owner) : m_owner(owner) {}

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector3 localScale{1, 1, 1};
    // Rotation about the view axis, in degrees, counter-clockwise.
    float localRotation = 0;
    float localZ = 0;

    // The object's rectangle in its own space: the pivot is at the origin.
    Rect rect() const;
    // The parent's rectangle (the canvas for an object without parent).
    Rect parentRect() const;

    // Position of the pivot in the parent's space.
    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 position);

    // Position of the pivot on the canvas, through every parent's placement.
    Vector3 position() const;
    void SetPosition(Vector3 position);

    // Canvas point of a point in this object's own space, and back.
    Vector2 LocalToWorld(Vector2 local) const;
    Vector2 WorldToLocal(Vector2 world) const;
    // Effective scale on the canvas (product of the scales up the chain).
    Vector2 lossyScale() const;

    // Stretches to fill the parent exactly.
    void StretchToParent();

    // Size of the canvas that parentless objects are placed in.
    static constexpr float kCanvasWidth = 1080;
    static constexpr float kCanvasHeight = 1920;

private:
    Vector2 AnchorReference() const;
    const RectTransform* ParentTransform() const;

    GameObject* m_owner;
};
