#pragma once

#include <string>

#include "platform/engine/Component.h"

class Animator;

// One box model of the reward box, with the animator that plays its idle, open-ready, open and
// opened states.
class RewardBoxItem : public Component {
public:
    void Awake() override;
    void Play(const std::string& state);
    // Whether `state` is playing and has reached its end.
    bool IsFinished(const char* state) const;

private:
    Animator* m_aniBox = nullptr;
};
