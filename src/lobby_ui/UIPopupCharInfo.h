#pragma once

#include <cstdint>

#include "lobby_ui/UIPopupBase.h"
#include "lobby_ui/UIPopupInfoParts.h"
#include "platform/engine/Routine.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class Slot_Char;
class Text;
class UserChar;

// The character detail popup: picture, name, rarity and stat type (with a bubble explaining it),
// the passive skill, the six stats with their gain per level, and the level-up with pieces and
// gold. The back key first closes the bubble, then the popup.
class UIPopupCharInfo : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    // A sample player's chosen character, as the info button opens it.
    void Showcase() override;

    void Reset(int charId);
    void OnClickEsc() override;
    void OnClickUpgrade();
    void ShowTypeDesc(bool bShow);

    UserChar* GetUserCharShown() const { return m_cUserCharShown; }

private:
    // Refuses with a message, or pays and writes the new level and the gold in one write.
    static Routine LevelUpRoutine(int32_t nCharID);

    UserChar* m_cUserCharShown = nullptr;
    Slot_Char* m_cSlotChar = nullptr;
    UIPopupInfoParts m_cParts;
    GameObject* m_btnTypeDesc = nullptr;
    Text* m_textTypeDesc = nullptr;
};
