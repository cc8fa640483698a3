#pragma once

class PointerEventData;

// Told when the pointer that pressed its object is released, wherever it is.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
