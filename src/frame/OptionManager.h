#pragma once

#include <string>

#include "frame/GameEnums.h"
#include "frame/SingletonT.h"

// The player's four stored options: music and effect volumes, language, terms accepted. Every change
// is stored at once; the volumes also reach the sound output.
class OptionManager : public SingletonT<OptionManager> {
public:
    // Reads the stored options (defaults when absent) and applies the volumes.
    void Init();

    // Volumes run from 0 to 1; a value outside is logged and clamped before it is stored.
    void SetBGM(float v);
    float GetBGM() const { return m_fBGM; }
    void SetFX(float v);
    float GetFX() const { return m_fFX; }
    void SetLanguage(LANGUAGE_TYPE language);
    LANGUAGE_TYPE GetLanguage() const { return m_eLanguage; }
    static std::string GetLanguageText(LANGUAGE_TYPE language);
    void SetTerms(bool accepted);
    bool GetTerms() const { return m_bTerms; }

private:
    friend class SingletonT<OptionManager>;
    OptionManager() = default;

    float m_fBGM = 0.7f;
    float m_fFX = 1.0f;
    LANGUAGE_TYPE m_eLanguage = LANGUAGE_TYPE::KOR;
    bool m_bTerms = false;
};
