#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/anim/Tween.h"
#include "platform/anim/TweenHandle.h"
#include "platform/anim/TweenStep.h"

class GameObject;

// Builds a sequence of steps on one object (made by Tween::Sequence); nothing runs until Start.
class TweenSequence {
public:
    explicit TweenSequence(GameObject* target);

    // Writes the step's end value at once when the sequence reaches it, whatever its duration.
    TweenSequence& Set(const TweenStep& step);
    TweenSequence& Then(const TweenStep& step);
    TweenSequence& Delay(float seconds);
    TweenSequence& Call(std::function<void()> callback);

    // Hands the sequence to the manager and runs it up to its first timed step before returning,
    // so its first pose is in force in this frame; time counts from the next frame.
    TweenHandle Start();

private:
    void Push(const TweenStep& step, float duration);

    GameObject* m_target;
    std::vector<Tween::Phase> m_phases;
};
