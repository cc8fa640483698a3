#pragma once

#include "lobby_ui/UIPopupBase.h"
#include "platform/engine/Routine.h"

class Button;
class GameObject;
class Text;

// Covers the lobby while rating matching looks for an opponent: a tip that changes on a tap, and
// cancel. Lives in the lobby screen ("Matching"); the back key cancels too.
class UIPopupMatching : public UIPopupBase {
public:
    void Awake() override;
    // Hides the popup; the first time it is also shown off-screen for one frame, so that its
    // first real showing does not stall.
    void Reset();
    void Show(bool bShow);
    void OnClickToolTip();
    void OnClickCancel();
    bool KeyDownEsc() override;

private:
    static Routine PrepareRoutine(GameObject* popup);

    Button* m_btnTip = nullptr;
    Text* m_textTip = nullptr;
    Text* m_textBox = nullptr;
    Button* m_btnCancel = nullptr;
    Text* m_textCancel = nullptr;
    bool m_bPrepared = false;
};
