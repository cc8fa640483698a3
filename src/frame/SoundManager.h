#pragma once

#include <string>
#include <vector>

#include "frame/GameEnums.h"
#include "frame/SingletonT.h"
#include "frame/SoundPlayed.h"

class AudioClip;

// Plays the two background tunes and the named effect sounds: an effect at most once per 0.1
// seconds, and none while a rejoin replays a battle.
class SoundManager : public SingletonT<SoundManager> {
public:
    // Start-up: the lobby music.
    void Init();
    // Ages the recently started effects; once a frame.
    void OnUpdate();
    void Play(SOUND_TYPE type);
    // An effect sound under "Sound/Effect" named by the effects' data.
    void PlayEffectSound(const std::string& name);
    void StopBGM();
    // Stops every effect sound; the music plays on.
    void StopSound();

    SOUND_TYPE GetBGMType() const { return m_eBGMType; }

private:
    friend class SingletonT<SoundManager>;
    SoundManager() = default;

    static bool IsMusic(SOUND_TYPE type) { return ToInt(type) < 3; }

    SOUND_TYPE m_eBGMType = SOUND_TYPE::NONE;
    AudioClip* m_cBGMAudio = nullptr;
    std::vector<SoundPlayed> m_listSoundPlayed;
};
