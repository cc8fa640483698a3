#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

// A routine: a coroutine run by the frame loop on the main thread. It runs at once up to its
// first wait, then resumes in the routine step of the first frame in which the wait is over.
// Routines may wait on other routines (`co_await Child()`), on the waits below and on a Task.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // What one running routine (with the routines it waits on) is doing.
    struct State {
        Handle leaf;                 // innermost routine, the one to resume
        std::function<bool()> wait;  // true when the leaf may resume; empty: resume now
        bool done = false;
    };

    struct promise_type {
        std::shared_ptr<State> state;
        Handle continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle handle() const { return m_handle; }
    explicit operator bool() const { return static_cast<bool>(m_handle); }

    // Waiting on a child routine runs it at once inside the parent's run.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    Handle m_handle;
};

struct Routine::Awaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.handle() || child.handle().done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::Awaiter Routine::operator co_await() && {
    return Awaiter{std::move(*this)};
}

// Identifies a started routine to its owner, for stopping it.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Base of the waits: sets the resume condition of the routine that awaits it.
struct RoutineWait {
    static void Suspend(Routine::Handle h, std::function<bool()> ready) {
        h.promise().state->wait = std::move(ready);
    }
};

// Resumes in the next frame.
struct NextFrame : RoutineWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of game time (scaled) have passed, never in the same frame.
struct WaitForSeconds : RoutineWait {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of real time (ignoring the time scale) have passed.
struct WaitForSecondsRealtime : RoutineWait {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first routine step in which `predicate` is true.
struct WaitUntil : RoutineWait {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const { Suspend(h, predicate); }
    void await_resume() const noexcept {}
};
