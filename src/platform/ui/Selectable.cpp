/*
 * Tracks whether a widget is held down and recolours its target graphic to match. Presses,
 * releases, disabling and loss of interactability all meet in SetPressed, which saves the
 * graphic's colour on the way down and puts it back on the way up.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"
#include "platform/ui/CanvasGroup.h"

void Selectable::SetInteractable(bool interactable) {
    m_interactable = interactable;
    if (!interactable) {
        SetPressed(false);
    }
}

bool Selectable::IsInteractable() const {
    return m_interactable && CanvasGroup::AllowsInteraction(gameObject());
}

Graphic* Selectable::targetGraphic() const {
    return m_target.get();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // Released first, so that the old graphic gets its own colour back before it is let go.
    SetPressed(false);
    m_target = graphic;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) {
        SetPressed(true);
    }
}

void Selectable::OnPointerUp(PointerEventData&) {
    SetPressed(false);
}

void Selectable::OnDisable() {
    SetPressed(false);
}

void Selectable::SetPressed(bool pressed) {
    // Without this a second press would save the tinted colour as the rest colour, and the tint
    // would stay after release.
    if (pressed == m_pressed) {
        return;
    }
    m_pressed = pressed;
    Graphic* graphic = m_target.get();
    if (!graphic) {
        return;
    }
    if (pressed) {
        m_restColor = graphic->color;
        graphic->color = {m_restColor.r * pressedTint.r, m_restColor.g * pressedTint.g,
                          m_restColor.b * pressedTint.b, m_restColor.a * pressedTint.a};
    } else {
        graphic->color = m_restColor;
    }
}
