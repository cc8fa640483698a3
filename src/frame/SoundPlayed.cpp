/*
 * Starts the countdown during which SoundManager::Play drops repeats of the same sound.
 */
#include "frame/SoundPlayed.h"

void SoundPlayed::Init(SOUND_TYPE type) {
    m_eType = type;
    m_fTime = kBlockTime;
}
