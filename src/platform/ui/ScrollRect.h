#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IInitializePotentialDragHandler.h"
#include "platform/ui/IScrollHandler.h"
#include "platform/ui/UIEvent.h"

// A scroll view: drags and the wheel move the content inside the viewport (usually a masked
// child), horizontally, vertically or both. Elastic movement lets the content be pulled past
// its edges and springs it back; clamped movement stops at the edges. With inertia the content
// keeps moving after a drag and slows down by the deceleration rate.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    GameObjectRef content;
    // The visible window; the scroll view's own object when none.
    GameObjectRef viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Time the elastic spring takes to bring the content back, in seconds.
    float elasticity = 0.1f;
    bool inertia = true;
    // Fraction of the speed left after one second.
    float decelerationRate = 0.135f;
    // Canvas points moved by one step of the wheel.
    float scrollSensitivity = 40;
    // Told the normalised position whenever the content moves.
    UIEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return m_velocity; }
    void SetVelocity(Vector2 velocity) { m_velocity = velocity; }
    void StopMovement() { m_velocity = {0, 0}; }
    bool isDragging() const { return m_dragging; }

    // The content's anchored position.
    Vector2 contentPosition() const;
    void SetContentPosition(Vector2 position);
    // 0 shows the left or bottom edge of the content, 1 the right or top edge.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedAxis(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedAxis(value, 1); }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void OnDisable() override;
    void Update() override;

    // One frame of springing back and inertia over `dt` seconds (Update uses real frame time).
    void Step(float dt);

private:
    struct Bounds {
        Vector2 min;
        Vector2 max;
        Vector2 size() const { return max - min; }
    };
    const RectTransform* ViewTransform() const;
    Bounds ViewBounds() const;
    // The content's rectangle in the viewport's space; a content smaller than the viewport is
    // treated as filling it, placed by its pivot.
    Bounds ContentBounds() const;
    // How far the content, moved by `delta`, must go back to lie within the view.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetNormalizedAxis(float value, int axis);
    void SetAnchored(Vector2 position);
    void RebuildContentLayout() const;
    static float RubberDelta(float overStretching, float viewSize);

    Vector2 m_velocity;
    bool m_dragging = false;
    Vector2 m_pointerStart;
    Vector2 m_contentStart;
    Vector2 m_prevPosition;
    bool m_hasPrev = false;
};
