#pragma once

#include "lobby_ui/UIPopupBase.h"
#include "platform/ui/IShowcase.h"

class Slider;
class Text;

// The options, opened from the lobby's top bar: music and effect volumes (heard and stored as the
// sliders move), the language, signing out or linking a guest account to Google, the terms page.
class UIPopupOption : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    void Showcase() override;

    void Reset();
    // Opens the language choice.
    void OnClickLanguage();
    void OnClickAccount();
    void OnClickTerms();

private:
    Text* m_textTitle = nullptr;
    Text* m_textBGM = nullptr;
    Slider* m_sliderBGM = nullptr;
    Text* m_textFX = nullptr;
    Slider* m_sliderFX = nullptr;
    Text* m_textLanguageDesc = nullptr;
    Text* m_textLanguage = nullptr;
    Text* m_textAccountDesc = nullptr;
    Text* m_textAccount = nullptr;
    Text* m_textTermsDesc = nullptr;
    Text* m_textTerms = nullptr;
};
