#include "frame/SoundManager.h"

void SoundManager::Init() {
    Play(SOUND_TYPE::BGM_LOBBY);
}

void SoundManager::OnUpdate() {}

void SoundManager::Play(SOUND_TYPE type) {
    // Values below 3 are music: only the music in play is recorded until the mixer plays it.
    if (ToInt(type) < 3) {
        m_eBGMType = type;
    }
}

void SoundManager::StopBGM() {
    m_eBGMType = SOUND_TYPE::NONE;
}
