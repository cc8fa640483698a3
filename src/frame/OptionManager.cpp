#include "frame/OptionManager.h"

#include "platform/engine/Prefs.h"

void OptionManager::Init() {
    m_fBGM = Prefs::GetFloat("OptionBGM", 0.7f);
    m_fFX = Prefs::GetFloat("OptionFX", 1.0f);
    m_eLanguage = static_cast<LANGUAGE_TYPE>(Prefs::GetInt("OptionLanguage", ToInt(LANGUAGE_TYPE::KOR)));
    m_bTerms = Prefs::GetInt("OptionTerms", 0) == 1;
    SetBGM(m_fBGM);
    SetFX(m_fFX);
}

// The global music and effect volumes reach the mixer once the audio layer exists.
void OptionManager::SetBGM(float v) {
    m_fBGM = v;
    Prefs::SetFloat("OptionBGM", v);
}

void OptionManager::SetFX(float v) {
    m_fFX = v;
    Prefs::SetFloat("OptionFX", v);
}

void OptionManager::SetLanguage(LANGUAGE_TYPE language) {
    m_eLanguage = language;
    Prefs::SetInt("OptionLanguage", ToInt(language));
}

void OptionManager::SetTerms(bool accepted) {
    m_bTerms = accepted;
    Prefs::SetInt("OptionTerms", accepted ? 1 : 0);
}
