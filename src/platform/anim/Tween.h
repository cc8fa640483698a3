#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/anim/Ease.h"
#include "platform/engine/Color.h"
#include "platform/engine/Vector.h"

class CanvasGroup;
class GameObject;
class Graphic;

// One property of one object moving from its value when the tween starts (after its delay)
// to an end value over a duration. Tweens are made by the functions below, set up by chaining
// (Tween::ScaleTo(go, end, 0.1f).SetEase(Ease::OutSine).OnComplete(...)) and run by the
// TweenManager in the frame loop's tween stage. The frame a tween is made in does not count
// towards its time. A tween whose object is destroyed stops without calling back. The returned
// reference is for chaining and for looking at the tween while it runs; it is gone once the
// tween has completed or been killed.
class Tween {
public:
    enum class LoopType { Restart, Yoyo };

    static Tween& ScaleTo(GameObject* target, Vector3 scale, float duration);
    // To a position on the canvas.
    static Tween& MoveTo(GameObject* target, Vector3 position, float duration);
    // To an anchored position in the parent.
    static Tween& LocalMoveTo(GameObject* target, Vector2 anchoredPosition, float duration);
    static Tween& ColorTo(Graphic* graphic, Color color, float duration);
    static Tween& FadeTo(Graphic* graphic, float alpha, float duration);
    static Tween& FadeTo(CanvasGroup* group, float alpha, float duration);
    // Shakes the scale (or anchored position) around its value at the start and puts it back
    // exactly at the end. `strength` is the largest offset, `vibrato` the turns per second,
    // `randomness` how many degrees each turn may stray from straight back.
    static Tween& ShakeScale(GameObject* target, float duration, float strength, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);
    static Tween& ShakePosition(GameObject* target, float duration, float strength, int vibrato = 10,
                                float randomness = 90, bool fadeOut = true);

    // Moves use OutQuad unless told otherwise, shakes Linear.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // `loops` runs of the duration; -1 repeats for ever (and never completes). Yoyo runs every
    // other loop backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Counts real time instead of game time, so the time scale does not slow it.
    Tween& SetRealTime(bool realTime = true);
    // Called once, after the end value has been written.
    Tween& OnComplete(std::function<void()> callback);

    // The animated object; nullptr once it has been destroyed.
    GameObject* target() const;
    // Fraction of the current loop played, 0 until the delay has passed, 1 once complete.
    float normalizedTime() const;
    bool isComplete() const { return m_complete; }

private:
    friend class TweenManager;

    // What a kind of tween does: read the start value, and write the value at an eased fraction.
    struct Plugin {
        std::function<void()> capture;
        std::function<void(float)> apply;
    };
    Tween(GameObject* target, float duration, Ease ease, Plugin plugin);
    // Checks the arguments (logging what is wrong, naming `kind`) and hands the tween to the manager.
    static Tween& Make(const char* kind, GameObject* target, float duration, Ease ease, Plugin plugin);

    // The manager's step: false when the tween is finished, killed or its object is gone.
    bool Step(float gameDelta, float realDelta);

    std::weak_ptr<GameObject> m_target;
    double m_duration;
    Ease m_ease;
    Plugin m_plugin;
    double m_delay = 0;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    bool m_realTime = false;
    std::function<void()> m_onComplete;
    int64_t m_madeFrame;
    double m_elapsed = 0;  // since it was made, delay included
    bool m_started = false;
    bool m_complete = false;
    bool m_killed = false;
};
