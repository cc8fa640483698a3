/*
 * Checks when coroutines and task callbacks run: at once, in a later frame, or no longer after
 * their owner is gone. A component starts a routine, which runs up to its first wait straight
 * away, and Frames then moves it on step by step. The routines report through pointers to the
 * test's locals, so those variables have to live as long as the routine may still run. For tasks,
 * a second thread delivers the result while the test watches on which thread it is picked up.
 */
#include <atomic>
#include <thread>

#include "EngineFixture.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Task.h"

namespace {

// Needs no members of its own: starting and stopping coroutines comes with Component.
class Owner : public Component {};

class RoutineTest : public EngineFixture {
protected:
    Owner* owner = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        owner = GameObject::Create("Owner")->AddComponent<Owner>();
    }
};

// Has no end of its own, so a caller sees it stop only through StopCoroutine or the fate of its
// owner.
Routine CountFrames(int* steps) {
    for (;;) {
        ++*steps;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, RunsAtOnceThenOncePerFrame) {
    int steps = 0;
    owner->StartCoroutine(CountFrames(&steps));
    EXPECT_EQ(steps, 1);
    Frames(3);
    // One step inside StartCoroutine and one in each of the three frames.
    EXPECT_EQ(steps, 4);
}

Routine WaitGame(float seconds, bool* done) {
    co_await WaitForSeconds(seconds);
    *done = true;
}

Routine WaitReal(float seconds, bool* done) {
    co_await WaitForSecondsRealtime(seconds);
    *done = true;
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    // At half speed one second of game time takes two real seconds, which pulls the two waits
    // apart.
    Time::SetTimeScale(0.5f);
    bool gameDone = false;
    bool realDone = false;
    owner->StartCoroutine(WaitGame(1.0f, &gameDone));
    owner->StartCoroutine(WaitReal(1.0f, &realDone));
    Frames(10, 0.11);  // 1.1 s real, 0.55 s game
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(gameDone);
    Frames(9, 0.11);  // 2.09 s real, 1.045 s game
    EXPECT_TRUE(gameDone);
}

// A wait of zero must not fall through: done is still false after the start and turns true in the
// next frame.
TEST_F(RoutineTest, ZeroSecondWaitStillYieldsAFrame) {
    bool done = false;
    owner->StartCoroutine(WaitGame(0.0f, &done));
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
}

Routine Child(std::vector<int>* log) {
    log->push_back(1);
    co_await NextFrame{};
    log->push_back(2);
}

Routine Parent(std::vector<int>* log) {
    log->push_back(0);
    co_await Child(log);
    log->push_back(3);
    // The log ends at four entries, so this condition stays false and the parent is left waiting
    // after its last entry.
    co_await WaitUntil([log] { return log->size() > 10; });
}

TEST_F(RoutineTest, WaitingOnAChildRunsItInsideTheParent) {
    std::vector<int> log;
    owner->StartCoroutine(Parent(&log));
    // The child's first part runs within the parent's start, without waiting for a frame.
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    Frames(1);
    // The frame that ends the child also carries the parent on, so 2 and 3 appear together.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(RoutineTest, StopsWithItsOwner) {
    struct Case {
        const char* name;
        std::function<void(Owner*, Coroutine)> stop;
    };
    const Case cases[] = {
        {"stop", [](Owner* o, Coroutine c) { o->StopCoroutine(c); }},
        {"deactivate", [](Owner* o, Coroutine) { o->gameObject()->SetActive(false); }},
        {"destroy", [](Owner* o, Coroutine) { GameObject::Destroy(o->gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new owner for each case, because the deactivated and the destroyed one cannot serve
        // the next.
        Owner* o = GameObject::Create(c.name)->AddComponent<Owner>();
        int steps = 0;
        Coroutine co = o->StartCoroutine(CountFrames(&steps));
        Frames(1);
        c.stop(o, co);
        Frames(3);
        // One step at the start and one in the single frame before the stop. A coroutine that
        // survived would have reached five after the three further frames.
        EXPECT_EQ(steps, 2);
    }
}

Routine AwaitTask(Task<int> task, int* result, std::thread::id* resumedOn) {
    *result = co_await task;
    *resumedOn = std::this_thread::get_id();
}

TEST_F(RoutineTest, TaskCompletedOnAnotherThreadResumesOnTheMainThreadDuringAFrame) {
    TaskSource<int> source;
    int result = 0;
    std::thread::id resumedOn;
    owner->StartCoroutine(AwaitTask(source.GetTask(), &result, &resumedOn));
    std::thread worker([&] { source.SetResult(42); });
    // After the join the result has certainly been set, so the two checks that follow do not
    // depend on timing.
    worker.join();
    EXPECT_EQ(result, 0) << "the result must wait for the main thread";
    // The task itself also counts as unfinished until the main thread has taken the result over in
    // a frame.
    EXPECT_FALSE(source.GetTask().IsDone());
    Frames(1);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(RoutineTest, ThenRunsOnceOnTheMainThread) {
    TaskSource<std::string> source;
    std::vector<std::string> seen;
    source.GetTask().Then([&](const std::string& v) { seen.push_back(v); });
    std::thread([&] { source.SetResult("ok"); }).join();
    EXPECT_TRUE(seen.empty());
    // Two frames, so that a callback wrongly kept after its first run would show up as a second
    // entry.
    Frames(2);
    EXPECT_EQ(seen, std::vector<std::string>{"ok"});
    // The task is finished by now, so the callback runs inside Then and the next line needs no
    // frame.
    source.GetTask().Then([&](const std::string& v) { seen.push_back(v + " again"); });
    EXPECT_EQ(seen.back(), "ok again");
}

}  // namespace
