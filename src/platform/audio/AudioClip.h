#pragma once

#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

// One sound file loaded by path. Its bytes are read once; they are decoded into an effect the
// first time the clip plays as an effect, and opened as a stream the first time it plays as music.
class AudioClip {
public:
    AudioClip(std::string path, std::vector<unsigned char> bytes);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The path it was loaded by, under the assets folder and without extension ("Sound/BGM_LOBBY").
    const std::string& path() const { return m_path; }

private:
    friend class Audio;

    // Null (after a log line) when the bytes are no sound the mixer can decode.
    Mix_Chunk* Chunk();
    _Mix_Music* Music();

    std::string m_path;
    std::vector<unsigned char> m_bytes;
    Mix_Chunk* m_chunk = nullptr;
    _Mix_Music* m_music = nullptr;
    bool m_chunkFailed = false;
    bool m_musicFailed = false;
};
