#pragma once

#include "lobby_ui/UIPopupBase.h"
#include "platform/ui/IShowcase.h"

class Text;

// The drop rates of the shop's boxes and random pieces, and the battle box's chance of crystals.
class UIPopupProbability : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    void Showcase() override;
    void Reset();

private:
    Text* m_textTitle = nullptr;
    Text* m_textDesc = nullptr;
};
