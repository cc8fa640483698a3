/*
 * Collects phases, each with a duration, an ease, a plugin and a callback, and turns them into one
 * Tween. The building methods append in call order and return the builder for chaining. Start
 * moves the list out, so a builder serves for one Start.
 */
#include "platform/anim/TweenSequence.h"

#include <string>
#include <utility>

#include "platform/anim/TweenManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

TweenSequence::TweenSequence(GameObject* target) : m_target(target) {}

void TweenSequence::Push(const TweenStep& step, float duration) {
    // Binding only builds the closures; the object's start value is read later, when capture runs.
    // With no target an empty plugin is stored, since the closures would dereference null.
    m_phases.push_back({duration, step.ease(), m_target ? step.Bind(m_target) : TweenPlugin{}, nullptr});
}

TweenSequence& TweenSequence::Set(const TweenStep& step) {
    Push(step, 0);
    return *this;
}

TweenSequence& TweenSequence::Then(const TweenStep& step) {
    float duration = step.duration();
    // The negated test also catches not-a-number, for which >= is false: -1 and NaN both become 0.
    if (!(duration >= 0)) {
        Log::Error("Tween sequence: step duration " + std::to_string(duration) + " is not a time; using 0");
        duration = 0;
    }
    Push(step, duration);
    return *this;
}

TweenSequence& TweenSequence::Delay(float seconds) {
    if (!(seconds >= 0)) {
        Log::Error("Tween sequence: delay " + std::to_string(seconds) + " is not a time; using 0");
        seconds = 0;
    }
    m_phases.push_back({seconds, Ease::Linear, {}, nullptr});
    return *this;
}

TweenSequence& TweenSequence::Call(std::function<void()> callback) {
    m_phases.push_back({0, Ease::Linear, {}, std::move(callback)});
    return *this;
}

TweenHandle TweenSequence::Start() {
    if (!m_target) {
        Log::Error("Tween sequence: no object to animate");
    }
    std::shared_ptr<Tween> tween(new Tween(m_target, std::move(m_phases), true));
    TweenHandle handle = Tween::Add(tween);
    // A false result means nothing is left to run. Marking the tween is enough, as the manager's
    // next sweep removes it.
    if (!tween->Step(0, 0)) {
        tween->m_killed = true;
    }
    return handle;
}
