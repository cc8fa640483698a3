#pragma once

#include <cstdint>
#include <functional>

#include "platform/anim/Ease.h"

class GameObject;
class Tween;

// A running tween or sequence, named by an id that is never reused: copy and keep it freely.
// Once the tween has completed or been killed every call on it does nothing and every question
// answers "not running", so a stored handle can never dangle. The setters return the handle for
// chaining: Tween::ScaleTo(go, end, 0.1f).SetEase(Ease::OutSine).OnComplete(...).
class TweenHandle {
public:
    enum class LoopType { Restart, Yoyo };

    TweenHandle() = default;

    // Of a single tween; a sequence gives each step its own ease.
    TweenHandle SetEase(Ease ease) const;
    TweenHandle SetDelay(float seconds) const;
    // `loops` runs of the duration; -1 repeats for ever (and never completes). Yoyo runs every
    // other loop backwards. Of a single tween only.
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Counts real time instead of game time, so the time scale does not slow it.
    TweenHandle SetRealTime(bool realTime = true) const;
    // Called once, after the end value has been written.
    TweenHandle OnComplete(std::function<void()> callback) const;

    // Stops it where it is, without completing it or calling back.
    void Kill() const;
    // Still running or waiting on its delay.
    bool running() const;
    // The animated object; nullptr once it has been destroyed or the tween is over.
    GameObject* target() const;
    // Fraction played (of the current loop, or of the whole sequence), 0 until the delay has
    // passed; 0 once the tween is over.
    float normalizedTime() const;

    bool operator==(const TweenHandle&) const = default;

private:
    friend class Tween;
    explicit TweenHandle(uint64_t id) : m_nID(id) {}
    Tween* get() const;

    uint64_t m_nID = 0;  // 0 names nothing
};
