/*
 * Owns each started routine through a Runner. Start runs it to its first wait, and Step later
 * resumes those whose condition holds. Stopping only marks a runner; Sweep frees marked and
 * finished ones, but not while a routine is running, so a routine may stop itself or others.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>

RoutineScheduler& RoutineScheduler::Instance() {
    static RoutineScheduler scheduler;
    return scheduler;
}

Coroutine RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine) {
        // An empty routine yields id 0, which tests as false.
        return {};
    }
    auto runner = std::make_unique<Runner>();
    runner->id = m_nextId++;
    runner->owner = owner;
    runner->state = std::make_shared<Routine::State>();
    runner->state->leaf = routine.handle();
    // Must come before the first resume, because waits reach the State through the promise.
    routine.handle().promise().state = runner->state;
    runner->root = std::move(routine);
    // The Runner lives on the heap, so this reference survives growth of m_runners when the
    // routine starts others.
    Runner& r = *runner;
    m_runners.push_back(std::move(runner));
    Resume(r);
    // A routine that finished at once is swept away with its runner: read it first.
    const Coroutine started{r.state->done ? 0 : r.id};
    Sweep();
    return started;
}

void RoutineScheduler::Resume(Runner& runner) {
    // Cleared before resuming, because the routine sets its next wait while it runs.
    runner.state->wait = nullptr;
    // A counter and not a flag: a running routine can call Start, which nests another Resume.
    ++m_depth;
    runner.state->leaf.resume();
    --m_depth;
}

void RoutineScheduler::Stop(Component* owner, Coroutine coroutine) {
    for (auto& r : m_runners) {
        // The owner must match as well as the id; id 0 matches nothing, since ids start at 1.
        if (r->owner == owner && r->id == coroutine.id) {
            r->stopped = true;
        }
    }
    Sweep();
}

void RoutineScheduler::StopAll(Component* owner) {
    for (auto& r : m_runners) {
        if (r->owner == owner) {
            r->stopped = true;
        }
    }
    Sweep();
}

void RoutineScheduler::Step() {
    // Routines started during this step have already run up to their first wait.
    size_t count = m_runners.size();
    for (size_t i = 0; i < count && i < m_runners.size(); ++i) {
        Runner& r = *m_runners[i];
        if (r.stopped || r.state->done) {
            continue;
        }
        if (!r.state->wait || r.state->wait()) {
            Resume(r);
        }
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    // Freeing now could destroy the frame being executed; the sweep at the end of the outer Start
    // or Step does it.
    if (m_depth > 0) {
        return;
    }
    // Destroying a routine may run destructors that stop other routines; collect first.
    std::vector<std::unique_ptr<Runner>> finished;
    // Stable, so the remaining routines keep resuming in the order they were started.
    auto keep = std::stable_partition(m_runners.begin(), m_runners.end(),
                                      [](const auto& r) { return !r->stopped && !r->state->done; });
    std::move(keep, m_runners.end(), std::back_inserter(finished));
    m_runners.erase(keep, m_runners.end());
    finished.clear();
}

size_t RoutineScheduler::runningCount() const {
    // Leaves out runners that are marked but not yet swept.
    return static_cast<size_t>(std::count_if(m_runners.begin(), m_runners.end(),
                                             [](const auto& r) { return !r->stopped && !r->state->done; }));
}
