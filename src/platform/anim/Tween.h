#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/anim/Ease.h"
#include "platform/anim/TweenHandle.h"
#include "platform/anim/TweenStep.h"
#include "platform/engine/Color.h"
#include "platform/engine/Vector.h"

class CanvasGroup;
class GameObject;
class Graphic;
class TweenSequence;

// One property of one object moving from its value when the tween starts (after its delay)
// to an end value over a duration, or a sequence of such moves on one object. Tweens are made by
// the functions below, set up by chaining on the returned handle
// (Tween::ScaleTo(go, end, 0.1f).SetEase(Ease::OutSine).OnComplete(...)) and run by the
// TweenManager in the frame loop's tween stage. The frame a tween is made in does not count
// towards its time. A tween whose object is destroyed stops without calling back.
class Tween {
public:
    using LoopType = TweenHandle::LoopType;

    static TweenHandle ScaleTo(GameObject* target, Vector3 scale, float duration);
    // To a position on the canvas.
    static TweenHandle MoveTo(GameObject* target, Vector3 position, float duration);
    // To an anchored position in the parent.
    static TweenHandle LocalMoveTo(GameObject* target, Vector2 anchoredPosition, float duration);
    static TweenHandle ColorTo(Graphic* graphic, Color color, float duration);
    static TweenHandle FadeTo(Graphic* graphic, float alpha, float duration);
    static TweenHandle FadeTo(CanvasGroup* group, float alpha, float duration);
    // Shakes the scale (or anchored position) around its value at the start and puts it back
    // exactly at the end. `strength` is the largest offset, `vibrato` the turns per second,
    // `randomness` how many degrees each turn may stray from straight back.
    static TweenHandle ShakeScale(GameObject* target, float duration, float strength, int vibrato = 10,
                                  float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakePosition(GameObject* target, float duration, float strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);

    // Steps run one after the other on `target`, without nested callbacks (TweenSequence.h):
    //   Tween::Sequence(panel).Set(TweenStep::ScaleTo(small, 0)).Then(TweenStep::ScaleTo(big, 0.15f))
    //       .Delay(0.2f).Call([] { ... }).Start();
    // Start() writes the first pose at once, in the frame it is called in.
    static TweenSequence Sequence(GameObject* target);

private:
    friend class TweenHandle;
    friend class TweenManager;
    friend class TweenSequence;

    // One step of the timeline.
    struct Phase {
        double duration = 0;
        Ease ease = Ease::Linear;
        TweenPlugin plugin;  // empty for a wait or a call
        std::function<void()> call;
    };
    Tween(GameObject* target, std::vector<Phase> phases, bool sequence);
    // Checks the arguments (logging what is wrong, naming `kind`) and hands the tween to the manager.
    static TweenHandle Make(const char* kind, GameObject* target, float duration, Ease ease,
                            TweenPlugin plugin);
    static TweenHandle Add(std::shared_ptr<Tween> tween);

    void SetEase(Ease ease);
    void SetDelay(float seconds);
    void SetLoops(int loops, LoopType type);
    GameObject* target() const;
    bool running() const { return !m_killed && !m_complete && target(); }
    float normalizedTime() const;

    // The manager's step: false when the tween is finished, killed or its object is gone.
    bool Step(float gameDelta, float realDelta);
    bool StepLoops(double played);
    bool StepSequence(double played);
    void Complete();

    uint64_t m_nID = 0;
    std::weak_ptr<GameObject> m_target;
    std::vector<Phase> m_phases;  // one for a single tween
    bool m_sequence;
    double m_delay = 0;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    bool m_realTime = false;
    std::function<void()> m_onComplete;
    int64_t m_madeFrame;
    double m_elapsed = 0;     // since it was made, delay included
    size_t m_current = 0;     // the sequence phase running
    double m_phaseStart = 0;  // when it began, in played time
    bool m_started = false;   // whether the current phase has read its start value
    bool m_complete = false;
    bool m_killed = false;
};
