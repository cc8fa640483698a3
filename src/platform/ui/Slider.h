#pragma once

#include "platform/engine/Vector.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IInitializePotentialDragHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

// A value between a minimum and a maximum, set by pressing or dragging along the fill area.
// The fill stretches from the start of its parent (the fill area) to the value; the handle
// sits at the value.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    GameObjectRef fillRect;
    GameObjectRef handleRect;
    // Told the new value whenever it changes.
    UIEvent<float> onValueChanged;

    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    bool wholeNumbers() const { return m_wholeNumbers; }
    // Changing the range or rounding keeps the value inside it (without telling the listeners).
    void SetRange(float min, float max);
    void SetWholeNumbers(bool whole);

    float value() const { return m_value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnEnable() override;

private:
    void Set(float value, bool sendCallback);
    float Constrain(float value) const;
    void UpdateVisuals();
    void SetFromPointer(Vector2 canvasPoint);
    int axis() const;
    bool reversed() const;

    float m_min = 0;
    float m_max = 1;
    bool m_wholeNumbers = false;
    float m_value = 0;
};
