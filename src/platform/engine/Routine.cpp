/*
 * Passes control between nested routines and sets what they wait for. A chain shares one State:
 * awaiting a child moves leaf down to it, finishing moves leaf back to the parent, and a wait
 * stores the condition to be met before leaf is resumed.
 */
#include "platform/engine/Routine.h"

#include <exception>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    // An error sets done before this point is reached, so a failed child does not resume its
    // parent.
    if (p.continuation && p.state && !p.state->done) {
        p.state->leaf = p.continuation;
        p.state->wait = nullptr;
        return p.continuation;
    }
    if (p.state) {
        p.state->done = true;
    }
    // Nothing is left to run, so control returns to whoever resumed the chain.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to find out the exception's type.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an error: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown error");
    }
    // The whole chain stops: a parent must not go on as if its child had finished.
    if (state) {
        state->done = true;
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) {
            m_handle.destroy();
        }
        m_handle = other.m_handle;
        other.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) {
        // The frame holds the awaiter of a child being waited on, so destroying the root frees the
        // whole chain.
        m_handle.destroy();
    }
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) {
    promise_type& child_promise = child.handle().promise();
    // The child joins the parent's State before it runs, as its own waits write there.
    child_promise.state = parent.promise().state;
    child_promise.continuation = parent;
    child_promise.state->leaf = child.handle();
    child_promise.state->wait = nullptr;
    // Returning the handle starts the child immediately.
    return child.handle();
}

void NextFrame::await_suspend(Routine::Handle h) const {
    int64_t frame = Time::frameCount();
    Suspend(h, [frame] { return Time::frameCount() > frame; });
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    int64_t frame = Time::frameCount();
    double until = static_cast<double>(Time::time()) + seconds;
    // The frame test makes even a wait of 0 seconds last until a later frame.
    Suspend(h, [frame, until] { return Time::frameCount() > frame && Time::time() >= until; });
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    int64_t frame = Time::frameCount();
    double until = static_cast<double>(Time::unscaledTime()) + seconds;
    Suspend(h, [frame, until] { return Time::frameCount() > frame && Time::unscaledTime() >= until; });
}
