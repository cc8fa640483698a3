#pragma once

class PointerEventData;

// Takes every move of a drag; an object needs this to be dragged at all.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
