/*
 * Forwards each call on a handle to the tween its id names, looking it up in the manager every
 * time instead of keeping a pointer. When the lookup finds nothing, setters do nothing and queries
 * return false, nullptr or 0.
 */
#include "platform/anim/TweenHandle.h"

#include "platform/anim/Tween.h"
#include "platform/anim/TweenManager.h"

Tween* TweenHandle::get() const {
    return m_nID == 0 ? nullptr : TweenManager::Instance().Find(m_nID);
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (Tween* tween = get()) {
        tween->SetEase(ease);
    }
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (Tween* tween = get()) {
        tween->SetDelay(seconds);
    }
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (Tween* tween = get()) {
        tween->SetLoops(loops, type);
    }
    return *this;
}

TweenHandle TweenHandle::SetRealTime(bool realTime) const {
    if (Tween* tween = get()) {
        tween->m_realTime = realTime;
    }
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    if (Tween* tween = get()) {
        tween->m_onComplete = std::move(callback);
    }
    return *this;
}

void TweenHandle::Kill() const {
    if (Tween* tween = get()) {
        // Only marks the tween: running() turns false at once, and the next Step returns before
        // writing to the object.
        tween->m_killed = true;
    }
}

bool TweenHandle::running() const {
    Tween* tween = get();
    return tween && tween->running();
}

GameObject* TweenHandle::target() const {
    Tween* tween = get();
    return tween ? tween->target() : nullptr;
}

float TweenHandle::normalizedTime() const {
    Tween* tween = get();
    // The running() test matters because a completed tween's own normalizedTime is 1, while the
    // handle reports 0.
    return tween && tween->running() ? tween->normalizedTime() : 0.0f;
}
