/*
 * Moves the card with the pointer and reports to the lobby page, if one was set. Awake stores the
 * home position and converts the lift; a press or drag places the card, and a release returns it
 * home before the page is told of the drag's end.
 */
#include "lobby_ui/Slot_Card_Drag.h"

#include "frame/UtilityClass.h"
#include "lobby_ui/UILobbyCard.h"
#include "platform/ui/PointerEventData.h"

void Slot_Card_Drag::Awake() {
    m_vecHome = rectTransform().anchoredPosition;
    // Overwrites its own input, so it must run only once.
    m_fLift = UtilityClass::GetUIRatioValue(m_fLift);
}

void Slot_Card_Drag::GoHome() {
    rectTransform().anchoredPosition = m_vecHome;
}

void Slot_Card_Drag::Follow(Vector2 pointer) {
    // Only Y is raised: with a lift of 70, a pointer at (10, 20) puts the card at (10, 90).
    rectTransform().SetPosition({pointer.x, pointer.y + m_fLift, 0});
}

void Slot_Card_Drag::OnPointerDown(PointerEventData& eventData) {
    Follow(eventData.position);
}

void Slot_Card_Drag::OnPointerUp(PointerEventData&) {
    GoHome();
    if (m_cLobbyCard != nullptr) {
        m_cLobbyCard->OnEventSlotCardDragEnd();
    }
}

// The card moves with the first movement of the finger.
void Slot_Card_Drag::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void Slot_Card_Drag::OnDrag(PointerEventData& eventData) {
    Follow(eventData.position);
    if (m_cLobbyCard != nullptr) {
        m_cLobbyCard->OnEventSlotCardDrag(eventData.position.x, eventData.position.y);
    }
}
