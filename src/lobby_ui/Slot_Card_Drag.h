#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IInitializePotentialDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

class UILobbyCard;

// The card being placed into the deck follows the finger, a little above it so it stays in
// sight, and is dropped onto the deck slot it is let go over.
class Slot_Card_Drag : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IInitializePotentialDragHandler,
                       public IDragHandler {
public:
    void Awake() override;
    void SetLobbyCard(UILobbyCard* page) { m_cLobbyCard = page; }
    // Puts the card back where it was set up.
    void GoHome();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

private:
    void Follow(Vector2 pointer);

    UILobbyCard* m_cLobbyCard = nullptr;
    Vector2 m_vecHome{0, 0};
    float m_fLift = 70.0f;
};
