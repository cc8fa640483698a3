#include "platform/anim/Tween.h"

#include <cmath>
#include <string>

#include "platform/anim/ShakePath.h"
#include "platform/anim/TweenManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Graphic.h"
#include "platform/ui/CanvasGroup.h"

Tween::Tween(GameObject* target, float duration, Ease ease, Plugin plugin)
    : m_target(target ? target->weak_from_this() : std::weak_ptr<GameObject>()),
      m_duration(duration),
      m_ease(ease),
      m_plugin(std::move(plugin)),
      m_madeFrame(Time::frameCount()) {}

Tween& Tween::Make(const char* kind, GameObject* target, float duration, Ease ease, Plugin plugin) {
    if (!target) {
        // Made anyway so the caller's chain works; with no object it ends at the first step.
        Log::Error(std::string("Tween ") + kind + ": no object to animate");
    } else if (!(duration >= 0)) {
        Log::Error(std::string("Tween ") + kind + " on '" + target->path() + "': duration " +
                   std::to_string(duration) + " is not a time; using 0");
        duration = 0;
    }
    std::shared_ptr<Tween> tween(new Tween(target, duration, ease, std::move(plugin)));
    return TweenManager::Instance().Add(std::move(tween));
}

Tween& Tween::ScaleTo(GameObject* target, Vector3 scale, float duration) {
    auto start = std::make_shared<Vector3>();
    return Make("ScaleTo", target, duration, Ease::OutQuad,
                {[target, start] { *start = target->rectTransform().localScale; },
                 [target, start, scale](float p) {
                     target->rectTransform().localScale = Vector3::Lerp(*start, scale, p);
                 }});
}

Tween& Tween::MoveTo(GameObject* target, Vector3 position, float duration) {
    auto start = std::make_shared<Vector3>();
    return Make("MoveTo", target, duration, Ease::OutQuad,
                {[target, start] { *start = target->rectTransform().position(); },
                 [target, start, position](float p) {
                     target->rectTransform().SetPosition(Vector3::Lerp(*start, position, p));
                 }});
}

Tween& Tween::LocalMoveTo(GameObject* target, Vector2 anchoredPosition, float duration) {
    auto start = std::make_shared<Vector2>();
    return Make("LocalMoveTo", target, duration, Ease::OutQuad,
                {[target, start] { *start = target->rectTransform().anchoredPosition; },
                 [target, start, anchoredPosition](float p) {
                     target->rectTransform().anchoredPosition = Vector2::Lerp(*start, anchoredPosition, p);
                 }});
}

Tween& Tween::ColorTo(Graphic* graphic, Color color, float duration) {
    auto start = std::make_shared<Color>();
    return Make("ColorTo", graphic ? graphic->gameObject() : nullptr, duration, Ease::OutQuad,
                {[graphic, start] { *start = graphic->color; },
                 [graphic, start, color](float p) { graphic->color = Color::Lerp(*start, color, p); }});
}

Tween& Tween::FadeTo(Graphic* graphic, float alpha, float duration) {
    auto start = std::make_shared<float>();
    return Make("FadeTo", graphic ? graphic->gameObject() : nullptr, duration, Ease::OutQuad,
                {[graphic, start] { *start = graphic->color.a; },
                 [graphic, start, alpha](float p) { graphic->color.a = *start + (alpha - *start) * p; }});
}

Tween& Tween::FadeTo(CanvasGroup* group, float alpha, float duration) {
    auto start = std::make_shared<float>();
    return Make("FadeTo", group ? group->gameObject() : nullptr, duration, Ease::OutQuad,
                {[group, start] { *start = group->alpha; },
                 [group, start, alpha](float p) { group->alpha = *start + (alpha - *start) * p; }});
}

Tween& Tween::ShakeScale(GameObject* target, float duration, float strength, int vibrato, float randomness,
                         bool fadeOut) {
    auto start = std::make_shared<Vector3>();
    auto path = std::make_shared<ShakePath>(duration, strength, vibrato, randomness, fadeOut);
    return Make("ShakeScale", target, duration, Ease::Linear,
                {[target, start] { *start = target->rectTransform().localScale; },
                 [target, start, path](float p) {
                     target->rectTransform().localScale = *start + Vector3(path->Sample(p));
                 }});
}

Tween& Tween::ShakePosition(GameObject* target, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    auto start = std::make_shared<Vector2>();
    auto path = std::make_shared<ShakePath>(duration, strength, vibrato, randomness, fadeOut);
    return Make("ShakePosition", target, duration, Ease::Linear,
                {[target, start] { *start = target->rectTransform().anchoredPosition; },
                 [target, start, path](float p) {
                     target->rectTransform().anchoredPosition = *start + path->Sample(p);
                 }});
}

Tween& Tween::SetEase(Ease ease) {
    m_ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (!(seconds >= 0)) {
        Log::Error("Tween: delay " + std::to_string(seconds) + " is not a time; using 0");
        seconds = 0;
    }
    m_delay = seconds;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    m_loops = loops < 0 ? -1 : std::max(1, loops);
    m_loopType = type;
    return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
    m_realTime = realTime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    m_onComplete = std::move(callback);
    return *this;
}

GameObject* Tween::target() const {
    auto target = m_target.lock();
    return target && !target->isDestroyed() ? target.get() : nullptr;
}

float Tween::normalizedTime() const {
    if (m_complete) {
        return 1;
    }
    if (!m_started || m_duration <= 0) {
        return 0;
    }
    double loops = (m_elapsed - m_delay) / m_duration;
    return static_cast<float>(loops - std::floor(loops));
}

bool Tween::Step(float gameDelta, float realDelta) {
    if (m_killed || !target()) {
        return false;
    }
    if (Time::frameCount() != m_madeFrame) {
        m_elapsed += m_realTime ? realDelta : gameDelta;
    }
    if (m_elapsed < m_delay) {
        return true;
    }
    if (!m_started) {
        m_started = true;
        m_plugin.capture();
    }
    const double played = m_elapsed - m_delay;
    // A zero duration cannot loop: it ends at once.
    if (m_duration <= 0 || (m_loops > 0 && played >= m_duration * m_loops)) {
        bool endsBackwards = m_loopType == LoopType::Yoyo && m_duration > 0 && m_loops % 2 == 0;
        m_plugin.apply(endsBackwards ? 0.0f : 1.0f);
        m_complete = true;
        if (auto callback = std::move(m_onComplete)) {
            m_onComplete = nullptr;
            callback();
        }
        return false;
    }
    double loops = played / m_duration;
    double loop = std::floor(loops);
    float fraction = static_cast<float>(loops - loop);
    if (m_loopType == LoopType::Yoyo && static_cast<int64_t>(loop) % 2 == 1) {
        fraction = 1 - fraction;
    }
    m_plugin.apply(EaseValue(m_ease, fraction));
    return true;
}
