#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"

// The sound output: one looping-or-not music stream and any number of effects on mixer channels,
// each scaled by its global volume. Clips are Ogg Vorbis files under the assets folder, loaded by
// path and kept for the life of the process. Headless runs use SDL's dummy driver; when no driver
// opens at all the game plays silently. Main thread only.
class Audio {
public:
    static Audio& Instance();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The clip at `path` under the assets folder, ".ogg" added ("Sound/BGM_LOBBY"); the same clip on
    // every call. Null when the file is missing or the path would leave the assets folder.
    AudioClip* LoadClip(const std::string& path);

    // Replaces the music in play; false when nothing plays (silent output or a bad clip).
    bool PlayMusic(AudioClip& clip, float volume, bool loop);
    void StopMusic();
    bool IsMusicPlaying() const;
    // Seconds into the music in play; negative when none plays.
    double MusicPosition() const;

    // Plays the clip once on a free channel; false when nothing plays.
    bool PlayEffect(AudioClip& clip, float volume);
    void StopAllEffects();
    int PlayingEffectCount() const;

    // Global volumes from 0 to 1; values outside are clamped, not a number counts as 0.
    void SetMusicVolume(float volume);
    float musicVolume() const { return m_musicVolume; }
    void SetEffectVolume(float volume);
    float effectVolume() const { return m_effectVolume; }

    // False when no audio driver opened and everything is silent.
    bool isOpen() const { return m_open; }
    static constexpr const char* kClipExtension = ".ogg";

private:
    Audio();
    void Open();
    bool OpenDevice(const char* driver, std::string* error);
    void ApplyMusicVolume();
    void ApplyEffectVolume(int channel);

    bool m_open = false;
    bool m_subsystem = false;
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> m_clips;
    AudioClip* m_music = nullptr;
    float m_musicPlayVolume = 1.0f;
    float m_musicVolume = 1.0f;
    float m_effectVolume = 1.0f;
    // The play volume of the effect on each channel, so a change of the global volume reaches it.
    std::vector<float> m_channelPlayVolume;
};
