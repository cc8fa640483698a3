/*
 * Keeps the options in memory and in Prefs together: Init reads them once, the getters answer from
 * memory, and each setter writes both. Volumes pass through CheckedVolume on the way in, whether
 * they come from the store or from a caller, before they reach the audio output.
 */
#include "frame/OptionManager.h"

#include "frame/UtilityClass.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace {

// A volume the sliders could have given: 0 to 1. Anything else (a hand-edited store, a caller's
// slip) is said in the log and brought into range.
float CheckedVolume(const char* key, float v) {
    float checked = v;
    // Written as a negation so that NaN, which fails every comparison, also becomes 0. A value of
    // 1.5 becomes 1, and -0.2 becomes 0.
    if (!(v >= 0.0f)) {
        checked = 0.0f;
    } else if (v > 1.0f) {
        checked = 1.0f;
    }
    if (checked != v) {
        Log::Warning(UtilityClass::StrFormat("OptionManager: {0} {1} is outside 0 to 1; {2} is used", key, v,
                                             checked));
    }
    return checked;
}

}  // namespace

void OptionManager::Init() {
    m_fBGM = Prefs::GetFloat("OptionBGM", 0.7f);
    m_fFX = Prefs::GetFloat("OptionFX", 1.0f);
    const int language = Prefs::GetInt("OptionLanguage", ToInt(LANGUAGE_TYPE::KOR));
    if (language == ToInt(LANGUAGE_TYPE::KOR) || language == ToInt(LANGUAGE_TYPE::ENG)) {
        m_eLanguage = static_cast<LANGUAGE_TYPE>(language);
    } else {
        // The fallback is held in memory only; the stored number stays until SetLanguage replaces
        // it.
        Log::Warning(UtilityClass::StrFormat("OptionManager: OptionLanguage {0} is no language; KOR is used",
                                             language));
        m_eLanguage = LANGUAGE_TYPE::KOR;
    }
    m_bTerms = Prefs::GetInt("OptionTerms", 0) == 1;
    // Going through the setters clamps what was read, writes the corrected value back and passes
    // it to the audio output.
    SetBGM(m_fBGM);
    SetFX(m_fFX);
}

void OptionManager::SetBGM(float v) {
    m_fBGM = CheckedVolume("OptionBGM", v);
    Prefs::SetFloat("OptionBGM", m_fBGM);
    Audio::Instance().SetMusicVolume(m_fBGM);
}

void OptionManager::SetFX(float v) {
    m_fFX = CheckedVolume("OptionFX", v);
    Prefs::SetFloat("OptionFX", m_fFX);
    Audio::Instance().SetEffectVolume(m_fFX);
}

void OptionManager::SetLanguage(LANGUAGE_TYPE language) {
    m_eLanguage = language;
    Prefs::SetInt("OptionLanguage", ToInt(language));
}

std::string OptionManager::GetLanguageText(LANGUAGE_TYPE language) {
    return language == LANGUAGE_TYPE::KOR ? "한국어" : "English";
}

void OptionManager::SetTerms(bool accepted) {
    m_bTerms = accepted;
    Prefs::SetInt("OptionTerms", accepted ? 1 : 0);
}
