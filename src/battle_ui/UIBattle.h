#pragma once

#include "platform/engine/Component.h"

// The battle screen's controller. It shows itself when the battle is entered; its rows, panels
// and emoticon panel come with the battle screen itself.
class UIBattle : public Component {
public:
    void Show(bool show);
    void BattleEnter();
    // True when the back key closed something of the battle screen (its emoticon panel).
    bool KeyDownEsc();
};
