#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/MainThread.h"
#include "platform/engine/Routine.h"

template <class T>
class TaskSource;

// The result of an asynchronous operation (a cloud read, a sign-in). It becomes done on the main
// thread only, so a routine awaiting it, or a callback given to Then, always runs on the main
// thread, during a frame. A failure is part of T (for example a result with an error text).
template <class T>
class Task {
public:
    Task() : m_shared(std::make_shared<Shared>()) {}

    // A task that is already done.
    static Task FromResult(T value) {
        Task task;
        task.m_shared->Complete(std::move(value));
        return task;
    }

    bool IsDone() const { return m_shared->done; }
    const T& Result() const { return *m_shared->value; }

    // Runs `callback` with the result on the main thread: now when done, else when it completes.
    void Then(std::function<void(const T&)> callback) const {
        if (m_shared->done) {
            callback(*m_shared->value);
        } else {
            m_shared->callbacks.push_back(std::move(callback));
        }
    }

    bool await_ready() const { return m_shared->done; }
    void await_suspend(Routine::Handle h) const {
        RoutineWait::Suspend(h, [shared = m_shared] { return shared->done; });
    }
    T await_resume() const { return *m_shared->value; }

private:
    friend class TaskSource<T>;
    struct Shared {
        bool done = false;
        std::optional<T> value;
        std::vector<std::function<void(const T&)>> callbacks;

        void Complete(T result) {
            if (done) {
                return;
            }
            value = std::move(result);
            done = true;
            auto pending = std::move(callbacks);
            callbacks.clear();
            for (auto& callback : pending) {
                callback(*value);
            }
        }
    };
    std::shared_ptr<Shared> m_shared;
};

// The producing side of a Task. SetResult may be called from any thread; off the main thread the
// result is handed over and the task completes at the start of the next frame.
template <class T>
class TaskSource {
public:
    Task<T> GetTask() const { return m_task; }

    void SetResult(T value) const {
        if (MainThread::IsMainThread()) {
            m_task.m_shared->Complete(std::move(value));
            return;
        }
        MainThread::Post(
            [shared = m_task.m_shared, v = std::move(value)]() mutable { shared->Complete(std::move(v)); });
    }

private:
    Task<T> m_task;
};
