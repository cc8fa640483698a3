#pragma once

#include "lobby_ui/UIPopupBase.h"
#include "platform/ui/IShowcase.h"

class Text;

// The terms the player accepts before the first sign-in, opened by the title screen for as long
// as they have not been accepted. The back key cannot dismiss it.
class UIPopupTerms : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    // As the title screen opens it on a first start.
    void Showcase() override;

    void Reset();
    bool KeyDownEsc() override { return true; }
    // Opens the terms page.
    void OnClickTerms();
    // Stores the acceptance and starts the game again from the title.
    void OnClickOK();

private:
    Text* m_textTitle = nullptr;
    Text* m_textTerms = nullptr;
    Text* m_textOK = nullptr;
};
