/*
 * Drives SDL_mixer: opens a device or falls back to the dummy driver, caches clips by path, and
 * plays one music stream plus effects on a fixed pool of channels. PlayMusic and PlayEffect check
 * m_open first and return false without a mixer. The volume sent to the mixer is the global volume
 * times the one given at play time; both factors are kept, so a new global volume also reaches
 * sounds already playing.
 */
#include "platform/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace {

constexpr int kChannels = 32;
constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;

float Clamp01(float v) {
    // Also catches not-a-number, for which every comparison is false.
    if (!(v > 0.0f)) {
        return 0.0f;
    }
    return v < 1.0f ? v : 1.0f;
}

int MixerVolume(float v) {
    // Rounds to the mixer's integer scale, where MIX_MAX_VOLUME is 128: 0.5 gives 64 and 0.3 gives
    // 38.
    return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME));
}

}  // namespace

Audio& Audio::Instance() {
    static Audio audio;
    return audio;
}

Audio::Audio() {
    Open();
}

Audio::~Audio() {
    if (!m_open) {
        return;
    }
    // The order matters. Music streams from a clip's bytes and channels play its chunk, so both
    // are halted before the clips are freed, and the clips are freed while the mixer is still
    // open.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    m_music = nullptr;
    m_clips.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::Open() {
    std::string error;
    if (Application::isHeadless()) {
        m_open = OpenDevice("dummy", &error);
        if (!m_open) {
            Log::Error("Audio: cannot open the dummy audio driver (" + error + "); the game plays silently");
        }
    } else if (OpenDevice(nullptr, &error)) {
        m_open = true;
    } else {
        // Without a sound card the dummy driver keeps the mixer, and so every rule, working.
        std::string reason = error;
        // This call can overwrite error, so the reason the real device failed was copied first for
        // the warning.
        m_open = OpenDevice("dummy", &error);
        Log::Warning("Audio: no sound device (" + reason + "); the game plays silently");
    }
    if (!m_open) {
        return;
    }
    Mix_AllocateChannels(kChannels);
    // Filled before the loop, because ApplyEffectVolume indexes it by channel.
    m_channelPlayVolume.assign(kChannels, 1.0f);
    for (int channel = 0; channel < kChannels; ++channel) {
        ApplyEffectVolume(channel);
    }
    ApplyMusicVolume();
}

bool Audio::OpenDevice(const char* driver, std::string* error) {
    if (driver) {
        // Has to come before the subsystem starts, which is when SDL picks its driver. The
        // override priority makes this choice win over the SDL_AUDIODRIVER environment variable.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        *error = std::string("no Ogg Vorbis decoder: ") + Mix_GetError();
        // Each failure undoes the steps that succeeded before it, so that Open can try again with
        // the dummy driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The 2 means stereo output and has nothing to do with the number of mixing channels allocated
    // in Open.
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        *error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

AudioClip* Audio::LoadClip(const std::string& path) {
    auto asset = Application::AssetFile(path, kClipExtension);
    if (!asset) {
        Log::Error("Audio: refused the clip path \"" + path + "\": it must stay inside the assets folder");
        return nullptr;
    }
    const std::filesystem::path& file = *asset;
    // Normalising lets spellings such as "a/./b" and "a/b" share one cache entry, and so one clip.
    std::string key = file.lexically_normal().string();
    if (auto found = m_clips.find(key); found != m_clips.end()) {
        return found->second.get();
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        // A missing file gives null without a log line and is not cached, so a later call looks
        // again.
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened ends up here: its stream has the fail bit set but not eof.
    if (!in.good() && !in.eof()) {
        Log::Error("Audio: cannot read " + file.string());
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>(path, std::move(bytes));
    // Taken before the clip is moved into the map. The map holds it by unique_ptr, so the address
    // stays valid through rehashing, until the destructor clears the map.
    AudioClip* result = clip.get();
    m_clips.emplace(std::move(key), std::move(clip));
    return result;
}

bool Audio::PlayMusic(AudioClip& clip, float volume, bool loop) {
    if (!m_open) {
        return false;
    }
    Mix_Music* music = clip.Music();
    if (!music) {
        return false;
    }
    // The count is of plays: -1 repeats without end and 1 plays once.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        Log::Error("Audio: cannot play " + clip.path() + " as music: " + Mix_GetError());
        m_music = nullptr;
        return false;
    }
    m_music = &clip;
    m_musicPlayVolume = Clamp01(volume);
    ApplyMusicVolume();
    return true;
}

void Audio::StopMusic() {
    if (m_open) {
        Mix_HaltMusic();
    }
    m_music = nullptr;
}

bool Audio::IsMusicPlaying() const {
    // m_music stays set after an unlooped track runs out, so the mixer has to be asked as well.
    return m_open && m_music && Mix_PlayingMusic() != 0;
}

double Audio::MusicPosition() const {
    if (!IsMusicPlaying()) {
        return -1.0;
    }
    return Mix_GetMusicPosition(m_music->m_music);
}

bool Audio::PlayEffect(AudioClip& clip, float volume) {
    if (!m_open) {
        return false;
    }
    Mix_Chunk* chunk = clip.Chunk();
    if (!chunk) {
        return false;
    }
    // The channel gets its volume before it starts, so no sample plays too loud.
    int channel = Mix_GroupAvailable(-1);
    // A negative number means no channel is free. The new effect is dropped rather than cutting
    // off one that is playing.
    if (channel < 0) {
        Log::Warning("Audio: all " + std::to_string(kChannels) + " channels are busy; " + clip.path() +
                     " does not play");
        return false;
    }
    m_channelPlayVolume[static_cast<size_t>(channel)] = Clamp01(volume);
    ApplyEffectVolume(channel);
    // Here the count is of repeats, unlike for music, so 0 plays the chunk once.
    if (Mix_PlayChannel(channel, chunk, 0) < 0) {
        Log::Error("Audio: cannot play " + clip.path() + " as an effect: " + Mix_GetError());
        return false;
    }
    return true;
}

void Audio::StopAllEffects() {
    if (m_open) {
        Mix_HaltChannel(-1);
    }
}

int Audio::PlayingEffectCount() const {
    return m_open ? Mix_Playing(-1) : 0;
}

void Audio::SetMusicVolume(float volume) {
    m_musicVolume = Clamp01(volume);
    ApplyMusicVolume();
}

void Audio::SetEffectVolume(float volume) {
    m_effectVolume = Clamp01(volume);
    // The vector is empty if the mixer never opened, so the loop does nothing, but the volume set
    // above can still be read back.
    for (int channel = 0; channel < static_cast<int>(m_channelPlayVolume.size()); ++channel) {
        ApplyEffectVolume(channel);
    }
}

void Audio::ApplyMusicVolume() {
    if (m_open) {
        // With a global volume of 0.5 and a play volume of 0.5 the product is 0.25, sent to the
        // mixer as 32.
        Mix_VolumeMusic(MixerVolume(m_musicVolume * m_musicPlayVolume));
    }
}

void Audio::ApplyEffectVolume(int channel) {
    if (m_open) {
        Mix_Volume(channel, MixerVolume(m_effectVolume * m_channelPlayVolume[static_cast<size_t>(channel)]));
    }
}
