#pragma once

#include "platform/engine/Component.h"

// The characters page: every character, the shown one's model, stats and pieces, the detail popup
// and the character level-up.
class UILobbyChar : public Component {
public:
    void Reset();
    void LoadChar(int charId);
    void UnloadChar();
    void ResetCharInfo(int charId);
    // After a level-up or rewards: the battle page's character, the middle area, every slot and
    // the open detail popup.
    void RefreshCharInfo();
};
