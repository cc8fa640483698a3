#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/IPointerDownHandler.h"

class UILobbyCard;

// A press on the cards page's background closes what is open: deck editing or the expanded card.
class UILobbyCardBackgroundEvent : public Component, public IPointerDownHandler {
public:
    void SetLobbyCard(UILobbyCard* page) { m_cLobbyCard = page; }
    void OnPointerDown(PointerEventData& eventData) override;

private:
    UILobbyCard* m_cLobbyCard = nullptr;
};
