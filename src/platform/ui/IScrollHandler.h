#pragma once

class PointerEventData;

// Takes the mouse wheel over its object.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
