/*
 * Passes presses to the cards page, once SetLobbyCard has named it.
 */
#include "lobby_ui/UILobbyCardBackgroundEvent.h"

#include "lobby_ui/UILobbyCard.h"

void UILobbyCardBackgroundEvent::OnPointerDown(PointerEventData&) {
    if (m_cLobbyCard != nullptr) {
        m_cLobbyCard->OnClickBackgroundEvent();
    }
}
