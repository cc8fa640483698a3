#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

class Graphic;

// Base of the widgets the player operates (button, toggle, slider, input field): whether it
// reacts, and the tint its target graphic takes while it is held down.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool interactable);
    // Interactable itself and allowed by every canvas group above it.
    bool IsInteractable() const;
    bool isPressed() const { return m_pressed; }

    // Tinted while pressed; usually the widget's background image.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    // Multiplies the target graphic's colour while the widget is held down.
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDisable() override;

private:
    void SetPressed(bool pressed);

    bool m_interactable = true;
    bool m_pressed = false;
    ObjectRef<Graphic> m_target;
    // The target's own colour, put back on release.
    Color m_restColor;
};
