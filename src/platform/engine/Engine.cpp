/*
 * Drives the program by calling the other engine parts in a fixed order each frame and measuring
 * the time between frames. Registered work sits in one list, and each stage picks out its own
 * entries in the order they were added. Run repeats RunFrame until quitting or the frame limit,
 * then tells the components.
 */
#include "platform/engine/Engine.h"

#include <chrono>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Time.h"

Engine& Engine::Instance() {
    static Engine engine;
    return engine;
}

int Engine::AddStage(Stage stage, std::function<void()> work) {
    int id = m_nextId++;
    m_stages.push_back({id, stage, std::move(work)});
    return id;
}

void Engine::RemoveStage(int id) {
    std::erase_if(m_stages, [id](const StageWork& s) { return s.id == id; });
}

void Engine::RunStage(Stage stage) {
    // Copy: stage work may add or remove stages.
    auto stages = m_stages;
    // Because of the copy, work added during a stage waits for that stage's next run, and work
    // removed during it may still run once more.
    for (const auto& s : stages) {
        if (s.stage == stage) {
            s.work();
        }
    }
}

void Engine::RunFrame(double realDelta) {
    Time::Advance(realDelta);
    MainThread::Drain();
    RunStage(Stage::Events);
    GameObject::UpdateAll();
    RoutineScheduler::Instance().Step();
    RunStage(Stage::Tweens);
    RunStage(Stage::Animators);
    RunStage(Stage::Draw);
    GameObject::FlushDestroyed();
}

void Engine::Run(int64_t maxFrames) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    int64_t frames = 0;
    while (!Application::isQuitting() && (maxFrames <= 0 || frames < maxFrames)) {
        auto start = clock::now();
        // Measured from start to start, so the delta includes the previous frame's sleep; the
        // first one is close to zero.
        RunFrame(std::chrono::duration<double>(start - last).count());
        last = start;
        ++frames;
        int fps = Application::targetFrameRate();
        if (fps > 0) {
            auto next =
                start + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
            // At 60 frames per second the next start is about 16.7 ms after this one. A frame that
            // took longer does not wait, and a rate of 0 or below turns pacing off.
            std::this_thread::sleep_until(next);
        }
    }
    GameObject::BroadcastApplicationQuit();
}
