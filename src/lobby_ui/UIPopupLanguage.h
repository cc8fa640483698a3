#pragma once

#include <array>

#include "frame/GameEnums.h"
#include "lobby_ui/UIPopupBase.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class Text;

// The language choice, opened from the options: choosing the other language stores it and starts
// the game again, which then reads that language's texts everywhere.
class UIPopupLanguage : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    void Showcase() override;

    void Reset();
    void OnClickLanguage(LANGUAGE_TYPE language);

private:
    Text* m_textTitle = nullptr;
    // Button {0} chooses LANGUAGE_TYPE {0}: English, Korean.
    std::array<Text*, 2> m_listTextLanguage{};
    // The mark on the button of the language in use.
    std::array<GameObject*, 2> m_listGoCurrent{};
};
