/*
 * Runs property animations as phases, whose plugin captures a start value and then applies a
 * progress number to it. The factories build one-phase tweens through Make, which hands them to
 * the manager. From then on Step adds up time, waits out the delay and passes the played time to
 * StepLoops or StepSequence; both work out the pose from that total, not from the previous frame's
 * value. A false return means the tween is over, and Complete runs only when it has reached its
 * end.
 */
#include "platform/anim/Tween.h"

#include <cmath>
#include <string>

#include "platform/anim/ShakePath.h"
#include "platform/anim/TweenManager.h"
#include "platform/anim/TweenSequence.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Graphic.h"
#include "platform/ui/CanvasGroup.h"

// Holds the object weakly, so a tween never keeps its target alive.
Tween::Tween(GameObject* target, std::vector<Phase> phases, bool sequence)
    : m_target(target ? target->weak_from_this() : std::weak_ptr<GameObject>()),
      m_phases(std::move(phases)),
      m_sequence(sequence),
      m_madeFrame(Time::frameCount()) {}

TweenHandle Tween::Add(std::shared_ptr<Tween> tween) {
    return TweenHandle(TweenManager::Instance().Add(std::move(tween)));
}

TweenHandle Tween::Make(const char* kind, GameObject* target, float duration, Ease ease, TweenPlugin plugin) {
    if (!target) {
        // Made anyway so the caller's chain works; with no object it ends at the first step.
        Log::Error(std::string("Tween ") + kind + ": no object to animate");
    } else if (!(duration >= 0)) {
        // The negated test also catches NaN, which duration < 0 would let through.
        Log::Error(std::string("Tween ") + kind + " on '" + target->path() + "': duration " +
                   std::to_string(duration) + " is not a time; using 0");
        duration = 0;
    }
    std::vector<Phase> phases{{duration, ease, std::move(plugin), nullptr}};
    return Add(std::shared_ptr<Tween>(new Tween(target, std::move(phases), false)));
}

TweenHandle Tween::ScaleTo(GameObject* target, Vector3 scale, float duration) {
    return Make("ScaleTo", target, duration, Ease::OutQuad, TweenStep::ScaleTo(scale, duration).Bind(target));
}

TweenHandle Tween::MoveTo(GameObject* target, Vector3 position, float duration) {
    return Make("MoveTo", target, duration, Ease::OutQuad,
                TweenStep::MoveTo(position, duration).Bind(target));
}

TweenHandle Tween::LocalMoveTo(GameObject* target, Vector2 anchoredPosition, float duration) {
    return Make("LocalMoveTo", target, duration, Ease::OutQuad,
                TweenStep::LocalMoveTo(anchoredPosition, duration).Bind(target));
}

TweenHandle Tween::ColorTo(Graphic* graphic, Color color, float duration) {
    // Shared because capture and apply are separate closures: the first writes the start color,
    // the second reads it on later steps.
    auto start = std::make_shared<Color>();
    // A null graphic becomes a null target, and Step then returns before either closure could
    // dereference it.
    return Make("ColorTo", graphic ? graphic->gameObject() : nullptr, duration, Ease::OutQuad,
                {[graphic, start] { *start = graphic->color; },
                 [graphic, start, color](float p) { graphic->color = Color::Lerp(*start, color, p); }});
}

TweenHandle Tween::FadeTo(Graphic* graphic, float alpha, float duration) {
    auto start = std::make_shared<float>();
    return Make("FadeTo", graphic ? graphic->gameObject() : nullptr, duration, Ease::OutQuad,
                {[graphic, start] { *start = graphic->color.a; },
                 [graphic, start, alpha](float p) { graphic->color.a = *start + (alpha - *start) * p; }});
}

TweenHandle Tween::FadeTo(CanvasGroup* group, float alpha, float duration) {
    auto start = std::make_shared<float>();
    return Make("FadeTo", group ? group->gameObject() : nullptr, duration, Ease::OutQuad,
                {[group, start] { *start = group->alpha; },
                 [group, start, alpha](float p) { group->alpha = *start + (alpha - *start) * p; }});
}

TweenHandle Tween::ShakeScale(GameObject* target, float duration, float strength, int vibrato,
                              float randomness, bool fadeOut) {
    auto start = std::make_shared<Vector3>();
    // The path is drawn once, here, so every loop of the tween replays the same shake. A duration
    // of 0.5 with vibrato 10 gives 5 turns.
    auto path = std::make_shared<ShakePath>(duration, strength, vibrato, randomness, fadeOut);
    return Make("ShakeScale", target, duration, Ease::Linear,
                {[target, start] { *start = target->rectTransform().localScale; },
                 [target, start, path](float p) {
                     target->rectTransform().localScale = *start + Vector3(path->Sample(p));
                 }});
}

TweenHandle Tween::ShakePosition(GameObject* target, float duration, float strength, int vibrato,
                                 float randomness, bool fadeOut) {
    auto start = std::make_shared<Vector2>();
    auto path = std::make_shared<ShakePath>(duration, strength, vibrato, randomness, fadeOut);
    return Make("ShakePosition", target, duration, Ease::Linear,
                {[target, start] { *start = target->rectTransform().anchoredPosition; },
                 [target, start, path](float p) {
                     target->rectTransform().anchoredPosition = *start + path->Sample(p);
                 }});
}

TweenSequence Tween::Sequence(GameObject* target) {
    return TweenSequence(target);
}

void Tween::SetEase(Ease ease) {
    if (m_sequence) {
        Log::Error("Tween: SetEase on a sequence; give each step its ease");
        return;
    }
    m_phases.front().ease = ease;
}

// Applies to sequences as well, since Step holds back both kinds until the delay has passed.
void Tween::SetDelay(float seconds) {
    if (!(seconds >= 0)) {
        Log::Error("Tween: delay " + std::to_string(seconds) + " is not a time; using 0");
        seconds = 0;
    }
    m_delay = seconds;
}

void Tween::SetLoops(int loops, LoopType type) {
    if (m_sequence) {
        Log::Error("Tween: SetLoops on a sequence; sequences run once");
        return;
    }
    // Any negative count means endless and 0 becomes 1, so m_loops is never 0.
    m_loops = loops < 0 ? -1 : std::max(1, loops);
    m_loopType = type;
}

// The lock ends with this call, so use the pointer at once and don't store it.
GameObject* Tween::target() const {
    auto target = m_target.lock();
    return target && !target->isDestroyed() ? target.get() : nullptr;
}

float Tween::normalizedTime() const {
    if (m_complete) {
        return 1;
    }
    const double played = m_elapsed - m_delay;
    if (m_sequence) {
        double total = 0;
        for (const Phase& phase : m_phases) {
            total += phase.duration;
        }
        return total > 0 && played > 0 ? static_cast<float>(std::min(1.0, played / total)) : 0.0f;
    }
    const double duration = m_phases.front().duration;
    // Before the start, played can be negative and would wrap: -0.25 of a 1 second loop would read
    // as 0.75.
    if (!m_started || duration <= 0) {
        return 0;
    }
    double loops = played / duration;
    // Keeps the part within the current loop: 4.5 seconds played of a 2 second loop is 2.25 loops,
    // so 0.25. A Yoyo loop running backwards still counts up.
    return static_cast<float>(loops - std::floor(loops));
}

bool Tween::Step(float gameDelta, float realDelta) {
    if (m_killed || !target()) {
        return false;
    }
    // A step in the creation frame adds no time but still goes on, so without a delay it captures
    // the start value there.
    if (Time::frameCount() != m_madeFrame) {
        m_elapsed += m_realTime ? realDelta : gameDelta;
    }
    if (m_elapsed < m_delay) {
        return true;
    }
    // Time beyond the delay is kept: with a delay of 0.2 and 0.25 elapsed, the tween starts 0.05
    // seconds in.
    const double played = m_elapsed - m_delay;
    return m_sequence ? StepSequence(played) : StepLoops(played);
}

bool Tween::StepLoops(double played) {
    Phase& phase = m_phases.front();
    if (!m_started) {
        m_started = true;
        // Captured once for all loops; capturing again on each loop would make a Restart tween
        // begin from its own end value.
        phase.plugin.capture();
    }
    // A zero duration cannot loop: it ends at once.
    if (phase.duration <= 0 || (m_loops > 0 && played >= phase.duration * m_loops)) {
        // An even number of Yoyo loops finishes on a backward run, so 2 loops end at the start
        // value and 3 at the end value.
        bool endsBackwards = m_loopType == LoopType::Yoyo && phase.duration > 0 && m_loops % 2 == 0;
        phase.plugin.apply(endsBackwards ? 0.0f : 1.0f);
        Complete();
        return false;
    }
    double loops = played / phase.duration;
    double loop = std::floor(loops);
    float fraction = static_cast<float>(loops - loop);
    if (m_loopType == LoopType::Yoyo && static_cast<int64_t>(loop) % 2 == 1) {
        // Mirrored before easing, so the way back retraces the same curve: 2.5 seconds into 2
        // second loops gives 0.25, turned into 0.75.
        fraction = 1 - fraction;
    }
    phase.plugin.apply(EaseValue(phase.ease, fraction));
    return true;
}

// Each phase reads its start value when it is reached, so a move starts from where the one before
// it ended.
bool Tween::StepSequence(double played) {
    // Loops because one long frame can finish several phases: with phases of 0.1, 0.2 and 0.5
    // seconds and 0.35 played, the first two end here and the third is sampled at 0.05.
    while (m_current < m_phases.size()) {
        Phase& phase = m_phases[m_current];
        if (!m_started) {
            m_started = true;
            if (phase.plugin.capture) {
                phase.plugin.capture();
            }
        }
        const double local = played - m_phaseStart;
        if (phase.duration > 0 && local < phase.duration) {
            if (phase.plugin.apply) {
                phase.plugin.apply(EaseValue(phase.ease, static_cast<float>(local / phase.duration)));
            }
            return true;
        }
        if (phase.plugin.apply) {
            // Finished phases get their exact end value even when the frame skipped past them,
            // since the next capture may read it.
            phase.plugin.apply(1.0f);
        }
        // Moves on by the planned duration, not to the current time, so overshoot carries into the
        // next phase. Progress is updated before the call below runs.
        m_phaseStart += phase.duration;
        ++m_current;
        m_started = false;
        if (phase.call) {
            // The call may kill this sequence or destroy its object.
            auto call = phase.call;
            call();
            if (m_killed || !target()) {
                // Leaves without Complete, so a sequence stopped by its own call does not run the
                // completion callback.
                return false;
            }
        }
    }
    Complete();
    return false;
}

void Tween::Complete() {
    // Set before the callback, so a handle asked from inside it already answers that the tween is
    // not running.
    m_complete = true;
    if (auto callback = std::move(m_onComplete)) {
        // A moved-from std::function has an unspecified state; clearing it makes sure that the
        // callback cannot run twice.
        m_onComplete = nullptr;
        callback();
    }
}
