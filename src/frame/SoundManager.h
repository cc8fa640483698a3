#pragma once

#include "frame/GameEnums.h"
#include "frame/SingletonT.h"

// Music and effect sounds. The entry points the frame calls; playback comes with the audio layer.
class SoundManager : public SingletonT<SoundManager> {
public:
    void Init();
    void OnUpdate();
    void Play(SOUND_TYPE type);
    void StopBGM();
    SOUND_TYPE GetBGMType() const { return m_eBGMType; }

private:
    friend class SingletonT<SoundManager>;
    SoundManager() = default;

    SOUND_TYPE m_eBGMType = SOUND_TYPE::NONE;
};
