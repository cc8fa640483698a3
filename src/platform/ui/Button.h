#pragma once

#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

// A pressable widget: a click on it calls its listeners while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // The click the automation channel and tests give: the same rule as a real one.
    void Press();
};
