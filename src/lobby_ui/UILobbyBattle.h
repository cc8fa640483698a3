#pragma once

#include "platform/engine/Component.h"

// The battle page: the fighter's model and deck, the rating-battle and friend-battle buttons.
class UILobbyBattle : public Component {
public:
    void Reset();
    void LoadChar();
    void UnloadChar();
    void ResetCharInfo();
    void ResetCardDackInfo();
};
