#pragma once

#include <vector>

#include "platform/anim/AnimationTrack.h"

// What one animator state plays: a length in seconds, whether it loops, and its tracks.
class AnimationClip {
public:
    AnimationClip(float length, bool loop, std::vector<AnimationTrack> tracks);

    float length() const { return m_length; }
    bool loop() const { return m_loop; }
    const std::vector<AnimationTrack>& tracks() const { return m_tracks; }

    // Time within the clip for `stateTime` seconds of play: wrapped when looping, held at the
    // end otherwise.
    float ClipTime(double stateTime) const;

private:
    float m_length;
    bool m_loop;
    std::vector<AnimationTrack> m_tracks;
};
