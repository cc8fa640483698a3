#pragma once

#include "platform/engine/Component.h"

class Slot_Card;

// The cards page: owned and missing grids, the five decks and deck editing, the card detail popup
// and the card level-up.
class UILobbyCard : public Component {
public:
    void Reset();
    void ResetCardDackInfo();
    // After a level-up or rewards: both grids, the expanded card and the open detail popup.
    void RefreshCardInfo();
    void OnClickSlotCardUse(Slot_Card* card);
    void OnEventLobbyPageChange();
};
