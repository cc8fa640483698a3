/*
 * Turns the seconds spent in a state into a position within its clip.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

AnimationClip::AnimationClip(float length, bool loop, std::vector<AnimationTrack> tracks)
    : m_length(length), m_loop(loop), m_tracks(std::move(tracks)) {}

float AnimationClip::ClipTime(double stateTime) const {
    if (stateTime <= 0) {
        return 0;
    }
    if (m_loop) {
        // With a length of 2, a state time of 5 gives 1 and exactly 2 gives 0.
        return static_cast<float>(std::fmod(stateTime, static_cast<double>(m_length)));
    }
    return static_cast<float>(std::min(stateTime, static_cast<double>(m_length)));
}
