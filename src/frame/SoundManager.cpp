/*
 * Plays music and effects through Audio and decides which requests to drop. One music track is
 * current at a time, remembered in m_eBGMType, while each effect started by Play is listed until
 * OnUpdate has counted its block time down.
 */
#include "frame/SoundManager.h"

#include <algorithm>

#include "battle/BattleManager.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

void SoundManager::Init() {
    Play(SOUND_TYPE::BGM_LOBBY);
}

void SoundManager::OnUpdate() {
    const float dt = Time::deltaTime();
    for (size_t i = m_listSoundPlayed.size(); i-- > 0;) {
        // With frames of 0.016 seconds, an entry of 0.1 has 0.004 left after six frames and is
        // removed on the seventh.
        m_listSoundPlayed[i].m_fTime -= dt;
        if (m_listSoundPlayed[i].m_fTime <= 0.0f) {
            m_listSoundPlayed.erase(m_listSoundPlayed.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void SoundManager::Play(SOUND_TYPE type) {
    // The current track is not restarted from its beginning.
    if (type == m_eBGMType) {
        return;
    }
    const bool music = IsMusic(type);
    if (!music && BattleManager::Instance().GetReJoin()) {
        return;
    }
    if (std::any_of(m_listSoundPlayed.begin(), m_listSoundPlayed.end(),
                    [type](const SoundPlayed& played) { return played.m_eType == type; })) {
        return;
    }
    AudioClip* clip =
        Audio::Instance().LoadClip(UtilityClass::StrFormat("{0}/{1}", GameDefine::m_strPrefabSound, type));
    // Checked before the music is touched, so a missing clip leaves the current track playing.
    if (!clip) {
        Log::Error("Sound Play Error: " + EnumName(type));
        return;
    }
    if (music) {
        Audio::Instance().StopMusic();
        m_eBGMType = type;
        m_cBGMAudio = clip;
        Audio::Instance().PlayMusic(*clip, 1.0f, true);
        return;
    }
    Audio::Instance().PlayEffect(*clip, 1.0f);
    SoundPlayed played;
    played.Init(type);
    m_listSoundPlayed.push_back(played);
}

// Leaves no entry in the list, so the repeat limit of Play does not apply to these sounds.
void SoundManager::PlayEffectSound(const std::string& name) {
    if (BattleManager::Instance().GetReJoin()) {
        return;
    }
    AudioClip* clip = Audio::Instance().LoadClip(
        UtilityClass::StrFormat("{0}/{1}", GameDefine::m_strPrefabSoundEffect, name));
    if (!clip) {
        Log::Error("Effect Sound Play Error: " + name);
        return;
    }
    Audio::Instance().PlayEffect(*clip, 1.0f);
}

void SoundManager::StopBGM() {
    Audio::Instance().StopMusic();
    m_cBGMAudio = nullptr;
    // Without this, Play would take the stopped track for the current one and ignore a request to
    // start it again.
    m_eBGMType = SOUND_TYPE::NONE;
}

void SoundManager::StopSound() {
    Audio::Instance().StopAllEffects();
}
