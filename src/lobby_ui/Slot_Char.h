#pragma once

#include "lobby_ui/PuzzleGauge.h"
#include "platform/engine/Component.h"

class GameObject;
class Image;
class Text;
class UserChar;

// One character of the characters page's list, and the picture of the detail popup: rarity edge,
// icon, name, the lock of one not owned, and its pieces towards the next level. A tap shows a
// locked character and chooses an owned one.
class Slot_Char : public Component {
public:
    void Awake() override;
    // `bNeverLock`: the lock is never shown (the detail popup).
    void Reset(UserChar* ch, bool bNeverLock);
    void ShowName(bool bShow);
    void OnClickChar();

    UserChar* GetUserChar() const { return m_cUserChar; }

private:
    UserChar* m_cUserChar = nullptr;
    Image* m_imgEdge = nullptr;
    Image* m_imgIcon = nullptr;
    Text* m_textName = nullptr;
    GameObject* m_imgLock = nullptr;
    GameObject* m_goPuzzle = nullptr;
    PuzzleGauge m_cPuzzle;
};
