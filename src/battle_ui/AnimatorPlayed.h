#pragma once

#include <string>

class Animator;

// Whether the animator's current state is `state` and has played to its end; a missing animator
// has nothing left to play.
bool AnimatorPlayed(const Animator* animator, const std::string& state);
