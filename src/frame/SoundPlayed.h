#pragma once

#include "frame/GameEnums.h"

// An effect sound that started a moment ago; while it is listed, the same sound does not start again.
class SoundPlayed {
public:
    static constexpr float kBlockTime = 0.1f;

    void Init(SOUND_TYPE type);

    SOUND_TYPE m_eType = SOUND_TYPE::NONE;
    // Seconds of game time left before the same sound may start again.
    float m_fTime = kBlockTime;
};
