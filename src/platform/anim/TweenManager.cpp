/*
 * Advances the live tweens once for each run of the frame loop's Tweens stage. Add appends a tween
 * under a fresh id, and Step advances the list and then sweeps out the tweens marked killed. The
 * kill methods only set that mark, so the list gets shorter in one place, after the loop over it
 * has ended.
 */
#include "platform/anim/TweenManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

TweenManager& TweenManager::Instance() {
    static TweenManager manager;
    return manager;
}

uint64_t TweenManager::Add(std::shared_ptr<Tween> tween) {
    // Registered on the first Add only; a second registration would step the tweens twice a frame.
    if (!m_registered) {
        m_registered = true;
        Engine::Instance().AddStage(Engine::Stage::Tweens, [this] { Step(); });
    }
    tween->m_nID = ++m_nLastID;
    m_tweens.push_back(std::move(tween));
    return m_nLastID;
}

// A linear search: a few dozen tweens run at most, and handles are asked rarely.
Tween* TweenManager::Find(uint64_t id) const {
    auto it = std::find_if(m_tweens.begin(), m_tweens.end(),
                           [id](const auto& tween) { return tween->m_nID == id; });
    return it == m_tweens.end() ? nullptr : it->get();
}

int TweenManager::KillTweens(const GameObject* target) {
    int killed = 0;
    for (auto& tween : m_tweens) {
        // Tweens already killed or complete are passed over, so the result counts just those this
        // call stopped. A null target matches nothing.
        if (target && !tween->m_killed && !tween->m_complete && tween->target() == target) {
            tween->m_killed = true;
            ++killed;
        }
    }
    return killed;
}

void TweenManager::KillAll() {
    for (auto& tween : m_tweens) {
        tween->m_killed = true;
    }
}

int TweenManager::count() const {
    return static_cast<int>(
        std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& tween) { return tween->running(); }));
}

void TweenManager::Step() {
    const float gameDelta = Time::deltaTime();
    const float realDelta = Time::unscaledDeltaTime();
    // Index loop: completion callbacks may add tweens (they start counting next frame) or kill some.
    for (size_t i = 0; i < m_tweens.size(); ++i) {
        // A copy, not a reference: an Add from a callback can reallocate the vector and leave a
        // reference into it dangling.
        std::shared_ptr<Tween> tween = m_tweens[i];
        if (!tween->Step(gameDelta, realDelta)) {
            tween->m_killed = true;
        }
    }
    std::erase_if(m_tweens, [](const auto& tween) { return tween->m_killed; });
}
