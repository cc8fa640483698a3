#pragma once

class PointerEventData;

// Takes a press and release on the same object that did not turn into a drag of another object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
