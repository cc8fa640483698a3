#pragma once

#include "platform/engine/Component.h"

// The lobby screen's controller. UIManager shows it and calls Reset each time the game enters
// the lobby, and BattleEnter when a battle starts; the pages come with the lobby itself.
class UILobby : public Component {
public:
    void Show(bool show);
    void Reset();
    void BattleEnter();
};
