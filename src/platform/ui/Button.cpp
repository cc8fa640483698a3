/*
 * Routes pointer clicks through Press, whose one check guards the listeners.
 */
#include "platform/ui/Button.h"

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) {
        onClick.Invoke();
    }
}
