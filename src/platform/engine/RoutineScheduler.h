#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Routine.h"

class Component;

// Runs the started routines of every owner; the frame loop steps it once a frame.
class RoutineScheduler {
public:
    static RoutineScheduler& Instance();

    Coroutine Start(Component* owner, Routine routine);
    void Stop(Component* owner, Coroutine coroutine);
    void StopAll(Component* owner);
    // Resumes every routine whose wait is over.
    void Step();
    size_t runningCount() const;

private:
    struct Runner {
        uint64_t id;
        Component* owner;
        Routine root;
        std::shared_ptr<Routine::State> state;
        bool stopped = false;
    };
    void Resume(Runner& runner);
    void Sweep();

    std::vector<std::unique_ptr<Runner>> m_runners;
    uint64_t m_nextId = 1;
    int m_depth = 0;  // > 0 while a routine runs: removal waits until it returns
};
