#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <utility>

#include "platform/engine/Log.h"

AudioClip::AudioClip(std::string path, std::vector<unsigned char> bytes)
    : m_path(std::move(path)), m_bytes(std::move(bytes)) {}

AudioClip::~AudioClip() {
    if (m_music) {
        Mix_FreeMusic(m_music);
    }
    if (m_chunk) {
        Mix_FreeChunk(m_chunk);
    }
}

Mix_Chunk* AudioClip::Chunk() {
    if (!m_chunk && !m_chunkFailed) {
        m_chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(m_bytes.data(), static_cast<int>(m_bytes.size())), 1);
        if (!m_chunk) {
            // Reported once: a bad file stays bad until the game restarts.
            m_chunkFailed = true;
            Log::Error("Audio: cannot decode " + m_path + " as an effect: " + Mix_GetError());
        }
    }
    return m_chunk;
}

Mix_Music* AudioClip::Music() {
    if (!m_music && !m_musicFailed) {
        // The stream reads from m_bytes, which lives as long as the clip.
        m_music = Mix_LoadMUS_RW(SDL_RWFromConstMem(m_bytes.data(), static_cast<int>(m_bytes.size())), 1);
        if (!m_music) {
            m_musicFailed = true;
            Log::Error("Audio: cannot decode " + m_path + " as music: " + Mix_GetError());
        }
    }
    return m_music;
}
