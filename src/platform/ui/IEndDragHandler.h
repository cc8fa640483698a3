#pragma once

class PointerEventData;

// Told when the pointer that dragged its object is released.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
