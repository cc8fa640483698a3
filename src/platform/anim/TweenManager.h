#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/anim/Tween.h"

class GameObject;

// Runs every tween once a frame in the frame loop's tween stage, in the order they were made.
class TweenManager {
public:
    static TweenManager& Instance();

    // Takes a tween made by one of Tween's functions and gives it its id (never 0, never reused).
    uint64_t Add(std::shared_ptr<Tween> tween);
    // The tween of that id while the manager holds it; nullptr once it has been taken out.
    Tween* Find(uint64_t id) const;
    // Stops every tween of `target` where it is, without completing it or calling back;
    // returns how many were stopped.
    int KillTweens(const GameObject* target);
    // Stops every tween (restart of the game, tests).
    void KillAll();
    // Tweens still running or waiting on their delay.
    int count() const;

private:
    TweenManager() = default;
    void Step();

    std::vector<std::shared_ptr<Tween>> m_tweens;
    uint64_t m_nLastID = 0;
    bool m_registered = false;
};
