/*
 * Checks easing curves and shake paths as plain functions, then tweens and sequences running on
 * real objects. The tween tests create a tween, let Frames drive the manager, and compare the
 * object's transform, colour or alpha with hand-worked values. The handle returned on creation is
 * used to set options, read progress and stop the tween. Several tests cover when time starts to
 * count, when callbacks run, and what happens once a tween is finished, killed or has lost its
 * object. The manager is shared by the whole process, so the fixture empties it around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "anim_fixture.h"
#include "platform/anim/Ease.h"
#include "platform/anim/ShakePath.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenManager.h"
#include "platform/anim/TweenSequence.h"
#include "platform/ui/CanvasGroup.h"

namespace {

// A quarter is exact in binary, so whole frames add up without rounding and many results can be
// compared for equality.
constexpr double kFrame = 0.25;

TEST(EaseTest, CurvesHaveTheirKnownValues) {
    const double pi = std::numbers::pi;
    struct Case {
        Ease ease;
        float t;
        double value;
    };
    // The expected values are written out from the curve formulas. OutBack at 0.5, for example, is
    // 1 - 0.3376975 + 0.425395 = 1.0876975, already above its end value.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3},
        {Ease::InSine, 0.5f, 1 - std::cos(pi / 4)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4)},
        {Ease::OutSine, 0.25f, std::sin(pi / 8)},
        {Ease::InOutSine, 0.25f, (1 - std::cos(pi / 4)) / 2},
        {Ease::InOutSine, 0.5f, 0.5},
        {Ease::OutQuad, 0.5f, 0.75},
        {Ease::InCubic, 0.5f, 0.125},
        {Ease::OutCubic, 0.5f, 0.875},
        {Ease::OutBack, 0.5f, 1 - 2.70158 * 0.125 + 1.70158 * 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-6);
    }
    // The ends are compared exactly, because a curve that only came close to 1 would leave its
    // value short of the target. Times outside 0 to 1 are clamped to the nearer end.
    for (Ease ease : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutQuad,
                      Ease::InCubic, Ease::OutCubic, Ease::OutBack}) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(EaseValue(ease, 0), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1), 1.0f);
        EXPECT_EQ(EaseValue(ease, -1), 0.0f);
        EXPECT_EQ(EaseValue(ease, 2), 1.0f);
    }
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);  // overshoots before settling
}

// Rest at both ends must be exact, with no tolerance, so that a shaken object is not left slightly
// off its place.
TEST(ShakePathTest, StartsAndEndsAtRestAndStaysWithinStrength) {
    for (bool fadeOut : {false, true}) {
        SCOPED_TRACE(fadeOut);
        ShakePath path(1.0f, 20, 10, 90, fadeOut);
        EXPECT_EQ(path.Sample(0), (Vector2{0, 0}));
        EXPECT_EQ(path.Sample(1), (Vector2{0, 0}));
        float largest = 0;
        float lateLargest = 0;
        for (int i = 0; i <= 100; ++i) {
            Vector2 v = path.Sample(i / 100.0f);
            float length = std::hypot(v.x, v.y);
            // The small excess allows for rounding in the path and in the length.
            EXPECT_LE(length, 20.001f);
            largest = std::max(largest, length);
            // From 0.8 on, a fading shake may use at most a fifth of its strength, 20 * 0.2 = 4.
            // The largest late offset is collected in both modes but checked only when fading.
            if (i >= 80) {
                lateLargest = std::max(lateLargest, length);
            }
        }
        // A path that stayed at rest would meet all the limits above, so this requires real
        // movement.
        EXPECT_GT(largest, 10.0f);  // 10 turns a second of strength 20 do move
        if (fadeOut) {
            EXPECT_LE(lateLargest, 20 * 0.2f + 0.001f);  // the last fifth has faded to a fifth
        }
    }
}

// Provides one object to animate. The tests rely on a new object being at position zero with scale
// one, as when a move to 50 is expected at 25 half-way.
class TweenTest : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        box = GameObject::Create("Box");
    }
    GameObject* box = nullptr;
};

TEST_F(TweenTest, ProgressAndEasedValueAtKnownTimes) {
    struct Case {
        Ease ease;
        int frames;
        float normalized;
        float scale;  // from 1 to 3
    };
    // The normalised time is progress before easing: InCubic after two frames reports 0.5 while
    // its scale is 1 + 2 * 0.125 = 1.25.
    const Case cases[] = {
        {Ease::Linear, 1, 0.25f, 1.5f},
        {Ease::Linear, 3, 0.75f, 2.5f},
        {Ease::OutSine, 2, 0.5f, 1 + 2 * std::sin(static_cast<float>(std::numbers::pi) / 4)},
        {Ease::InCubic, 2, 0.5f, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.ease)) + " after " + std::to_string(c.frames));
        box->rectTransform().localScale = Vector3::one();
        TweenHandle tween = Tween::ScaleTo(box, {3, 3, 3}, 1.0f).SetEase(c.ease);
        Frames(c.frames, kFrame);
        EXPECT_FLOAT_EQ(tween.normalizedTime(), c.normalized);
        EXPECT_FLOAT_EQ(box->rectTransform().localScale.x, c.scale);
        // The tween is unfinished at this point and would go on writing the scale during the next
        // case.
        TweenManager::Instance().KillTweens(box);
    }
}

// The start value is read when the delay ends, not when the tween is made. The box is moved to 60
// meanwhile, so half-way to 100 is 80; a start of 0 would give 50.
TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
    box->rectTransform().anchoredPosition = {0, 0};
    TweenHandle tween = Tween::LocalMoveTo(box, {100, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(1, kFrame);
    EXPECT_EQ(tween.normalizedTime(), 0.0f);
    EXPECT_EQ(box->rectTransform().anchoredPosition, (Vector2{0, 0}));
    box->rectTransform().anchoredPosition = {60, 0};  // moved while the tween waits
    Frames(1, kFrame);                                // the delay has just passed
    EXPECT_EQ(tween.normalizedTime(), 0.0f);
    EXPECT_EQ(box->rectTransform().anchoredPosition, (Vector2{60, 0}));
    Frames(2, kFrame);
    EXPECT_FLOAT_EQ(tween.normalizedTime(), 0.5f);
    EXPECT_EQ(box->rectTransform().anchoredPosition, (Vector2{80, 0}));
}

// The second frame reaches 0.5 s, past the 0.3 s duration, and must land exactly on the target
// even though OutBack overshoots on the way. The end value is written before the callback, as the
// scale captured there shows.
TEST_F(TweenTest, CompletionWritesTheEndValueAndCallsBackExactlyOnce) {
    int calls = 0;
    Vector3 scaleAtCallback;
    Tween::ScaleTo(box, {2, 2, 1}, 0.3f).SetEase(Ease::OutBack).OnComplete([&] {
        ++calls;
        scaleAtCallback = box->rectTransform().localScale;
    });
    Frames(1, kFrame);
    EXPECT_EQ(calls, 0);
    Frames(1, kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scaleAtCallback, (Vector3{2, 2, 1}));
    Frames(4, kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(TweenManager::Instance().count(), 0);
}

TEST_F(TweenTest, CallbackCanChainTheNextTween) {
    // Press feedback: up to 1.1 and back to 1.
    bool back = false;
    // The second tween is made inside the callback of the first, during the frame that finishes
    // it, and counts only from the next frame. One frame later it is half-way through its 0.5 s,
    // from 1.1 to 1.05.
    Tween::ScaleTo(box, {1.1f, 1.1f, 1}, 0.25f).OnComplete([&] {
        Tween::ScaleTo(box, Vector3::one(), 0.5f).SetEase(Ease::Linear).OnComplete([&] { back = true; });
    });
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(box->rectTransform().localScale.x, 1.1f);
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(box->rectTransform().localScale.x, 1.05f);
    Frames(1, kFrame);
    EXPECT_TRUE(back);
    EXPECT_EQ(box->rectTransform().localScale, Vector3::one());
}

// Two tweens of different kinds run on the box and both go, while the one on the other object
// completes. The call returns how many it stopped, so repeating it gives 0. Killing does not jump
// to the end: half-way values of 1.5 and 25 remain.
TEST_F(TweenTest, KillByTargetStopsOnlyThatObjectsTweensWithoutCallingBack) {
    GameObject* other = GameObject::Create("Other");
    bool boxDone = false;
    bool otherDone = false;
    Tween::ScaleTo(box, {2, 2, 2}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { boxDone = true; });
    Tween::LocalMoveTo(box, {50, 0}, 1.0f).SetEase(Ease::Linear);
    Tween::ScaleTo(other, {2, 2, 2}, 1.0f).OnComplete([&] { otherDone = true; });
    Frames(2, kFrame);
    EXPECT_EQ(TweenManager::Instance().KillTweens(box), 2);
    Frames(4, kFrame);
    EXPECT_EQ(box->rectTransform().localScale, (Vector3{1.5f, 1.5f, 1.5f}));  // left where it was
    EXPECT_EQ(box->rectTransform().anchoredPosition, (Vector2{25, 0}));
    EXPECT_FALSE(boxDone);
    EXPECT_TRUE(otherDone);
    EXPECT_EQ(TweenManager::Instance().KillTweens(box), 0);
}

TEST_F(TweenTest, ShakesReturnExactlyToWhereTheyStarted) {
    // Starts away from position zero and scale one, so that a shake ending at those defaults
    // rather than at its start would be noticed.
    box->rectTransform().anchoredPosition = {30, -40};
    box->rectTransform().localScale = {0.8f, 0.8f, 1};
    int ended = 0;
    Tween::ShakePosition(box, 0.2f, 50, 10, 90, true).OnComplete([&] { ++ended; });
    Tween::ShakeScale(box, 0.6f, 0.3f, 10, 90, true).OnComplete([&] { ++ended; });
    bool moved = false;
    // Forty frames at 60 a second last about 0.67 s, longer than both shakes, so both callbacks
    // have run by the end.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const RectTransform& rect = box->rectTransform();
        // The distance limits below also hold for a box that stays still, so movement in at least
        // one frame is recorded separately.
        moved = moved || rect.anchoredPosition != Vector2{30, -40};
        EXPECT_LE(std::hypot(rect.anchoredPosition.x - 30, rect.anchoredPosition.y + 40), 50.001f);
        EXPECT_LE(std::hypot(rect.localScale.x - 0.8f, rect.localScale.y - 0.8f), 0.30001f);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(box->rectTransform().anchoredPosition, (Vector2{30, -40}));
    EXPECT_EQ(box->rectTransform().localScale, (Vector3{0.8f, 0.8f, 1}));
}

// The swatch sits on a child of the box, so destroying the box ends both the tween on the object
// and the one on a component below it. The eight frames last well past the one-second duration,
// and neither a callback nor a log entry may follow.
TEST_F(TweenTest, TweenOfADestroyedObjectStopsSilently) {
    Swatch* swatch = GameObject::Create("Swatch", box)->AddComponent<Swatch>();
    bool called = false;
    Tween::ScaleTo(box, {2, 2, 2}, 1.0f).OnComplete([&] { called = true; });
    Tween::FadeTo(swatch, 0, 1.0f).OnComplete([&] { called = true; });
    Frames(1, kFrame);
    GameObject::Destroy(box);
    Frames(8, kFrame);
    EXPECT_FALSE(called);
    EXPECT_EQ(TweenManager::Instance().count(), 0);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(TweenTest, ColourAndAlphaReachGraphicsAndGroups) {
    Swatch* swatch = box->AddComponent<Swatch>();
    CanvasGroup* group = box->AddComponent<CanvasGroup>();
    swatch->color = {1, 1, 1, 1};
    // At half time each channel is half-way on its own: red from 1 to 0 is 0.5, green from 1 to
    // 0.5 is 0.75, blue stays at 1 and alpha is 0.5.
    Tween::ColorTo(swatch, {0, 0.5f, 1, 0}, 1.0f).SetEase(Ease::Linear);
    Tween::FadeTo(group, 0.0f, 1.0f).SetEase(Ease::Linear);
    Frames(2, kFrame);
    EXPECT_EQ(swatch->color, (Color{0.5f, 0.75f, 1, 0.5f}));
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);

    // A screen flash: white at 0.95 fading to nothing.
    swatch->color = {1, 1, 1, 0.95f};
    // Tweens made on a component belong to its object, so killing by the box also stops the colour
    // tween. Left running, it would end at its own colour and spoil the white expected below.
    TweenManager::Instance().KillTweens(box);
    Tween::FadeTo(swatch, 0.0f, 0.3f);
    Frames(2, kFrame);
    EXPECT_EQ(swatch->color, (Color{1, 1, 1, 0}));
}

// The target is in canvas space and has to be converted through the parent, which is offset by 100
// and scaled by 2: (300 - 100) / 2 = 100 and 40 / 2 = 20.
TEST_F(TweenTest, MoveToReachesACanvasPositionThroughTheParent) {
    GameObject* child = GameObject::Create("Child", box);
    box->rectTransform().anchoredPosition = {100, 0};
    box->rectTransform().localScale = {2, 2, 1};
    Tween::MoveTo(child, {300, 40, 0}, 0.5f);
    Frames(2, kFrame);
    EXPECT_EQ(child->rectTransform().position(), (Vector3{300, 40, 0}));
    EXPECT_EQ(child->rectTransform().anchoredPosition, (Vector2{100, 20}));
}

// After 0.5 s of real time at half time scale, the ordinary tween has advanced 0.25 s and the
// real-time one the full 0.5 s.
TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale) {
    Time::SetTimeScale(0.5f);
    TweenHandle game = Tween::LocalMoveTo(box, {100, 0}, 1.0f);
    TweenHandle real = Tween::ScaleTo(box, {2, 2, 2}, 1.0f).SetRealTime();
    Frames(2, kFrame);
    EXPECT_FLOAT_EQ(game.normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(real.normalizedTime(), 0.5f);
}

// Progress is counted within the current loop, so 1.25 s reads 0.25 and not 1.25. The restarting
// move is at 25 again, while the yoyo runs backwards from 2 and has reached 1.75. The completion
// callback waits for the last loop.
TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    TweenHandle restart = Tween::LocalMoveTo(box, {100, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(2);
    GameObject* other = GameObject::Create("Other");
    bool yoyoDone = false;
    Tween::ScaleTo(other, {2, 2, 2}, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(2, Tween::LoopType::Yoyo)
        .OnComplete([&] { yoyoDone = true; });
    Frames(5, kFrame);  // 1.25 s: a quarter into the second loop
    EXPECT_FLOAT_EQ(restart.normalizedTime(), 0.25f);
    EXPECT_EQ(box->rectTransform().anchoredPosition, (Vector2{25, 0}));
    EXPECT_EQ(other->rectTransform().localScale, (Vector3{1.75f, 1.75f, 1.75f}));
    Frames(3, kFrame);
    EXPECT_EQ(box->rectTransform().anchoredPosition, (Vector2{100, 0}));
    EXPECT_TRUE(yoyoDone);
    EXPECT_EQ(other->rectTransform().localScale,
              Vector3::one());  // an even number of yoyo loops ends at the start
}

// Made in Update like the game does: the frame it is made in does not count.
class ShrinkOnFirstUpdate : public Component {
public:
    TweenHandle tween;
    void Update() override {
        // An empty handle means that no tween has been made yet. Testing running() instead would
        // make a new one as soon as the first had ended.
        if (tween == TweenHandle{}) {
            tween = Tween::ScaleTo(gameObject(), {0, 0, 0}, 1.0f).SetEase(Ease::Linear);
        }
    }
};

// Animations started from Update show their start value for that whole frame, then advance by one
// frame, 0.25, in the next. Counting the first frame would skip part of the motion before it was
// seen.
TEST_F(TweenTest, FrameATweenIsMadeInDoesNotCount) {
    auto* maker = box->AddComponent<ShrinkOnFirstUpdate>();
    Frames(1, kFrame);
    ASSERT_TRUE(maker->tween.running());
    EXPECT_EQ(maker->tween.normalizedTime(), 0.0f);
    EXPECT_EQ(box->rectTransform().localScale, Vector3::one());
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(maker->tween.normalizedTime(), 0.25f);
}

// A handle kept after its tween is over must not reach freed memory or another tween.
TEST_F(TweenTest, AStoredHandleOutlivesItsTweenSafely) {
    TweenHandle done = Tween::ScaleTo(box, {2, 2, 2}, 0.25f);
    TweenHandle killed = Tween::LocalMoveTo(box, {10, 0}, 1.0f);
    EXPECT_TRUE(done.running());
    EXPECT_EQ(done.target(), box);
    // Killed before a frame has run, so the move has written nothing and the box is still at
    // position zero at the end.
    killed.Kill();
    EXPECT_FALSE(killed.running());
    Frames(3, kFrame);
    EXPECT_FALSE(done.running());
    // Once the tween is over, its handle gives no target, although the box itself still exists.
    EXPECT_EQ(done.target(), nullptr);
    EXPECT_EQ(TweenManager::Instance().count(), 0);
    // Calls on stale handles change nothing, even with a new tween running.
    bool called = false;
    TweenHandle fresh = Tween::ScaleTo(box, {3, 3, 3}, 1.0f).SetEase(Ease::Linear);
    // The setters can still be chained on a stale handle. If one of these calls reached the new
    // tween, it would be killed or call back, and the scale would not arrive at 3.
    done.OnComplete([&] { called = true; }).SetLoops(-1).Kill();
    killed.SetDelay(5).Kill();
    EXPECT_TRUE(fresh.running());
    EXPECT_NE(fresh, done);
    Frames(5, kFrame);
    EXPECT_FALSE(called);
    EXPECT_EQ(box->rectTransform().localScale, (Vector3{3, 3, 3}));
    EXPECT_EQ(box->rectTransform().anchoredPosition, (Vector2{0, 0}));
    EXPECT_FALSE(TweenHandle{}.running());
}

TEST_F(TweenTest, ASequenceWritesItsFirstPoseAtOnceAndRunsItsStepsInOrder) {
    std::vector<std::string> calls;
    // The steps take 1.5 s in all: growing until 0.5, a wait until 1.0, then the move until 1.5.
    // Set applies its pose in Start and takes no time, so its own 1.0 is not part of the length.
    // OnComplete comes after Start because it belongs to the handle that Start returns.
    TweenHandle sequence = Tween::Sequence(box)
                               .Set(TweenStep::ScaleTo({0.5f, 0.5f, 1}, 1.0f))
                               .Then(TweenStep::ScaleTo({1.5f, 1.5f, 1}, 0.5f, Ease::Linear))
                               .Call([&] { calls.push_back("grown"); })
                               .Delay(0.5f)
                               .Then(TweenStep::LocalMoveTo({40, 0}, 0.5f, Ease::Linear))
                               .Start()
                               .OnComplete([&] { calls.push_back("done"); });
    // In force before any frame runs; made between frames, it counts from the next one.
    EXPECT_EQ(box->rectTransform().localScale, (Vector3{0.5f, 0.5f, 1}));
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(box->rectTransform().localScale.x, 1.0f);
    // One frame out of the whole sequence, not out of the current step, which is already half
    // done.
    EXPECT_FLOAT_EQ(sequence.normalizedTime(), 0.25f / 1.5f);
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(box->rectTransform().localScale.x, 1.5f);
    // The call runs in the same frame in which the step before it ends.
    EXPECT_EQ(calls, (std::vector<std::string>{"grown"}));
    Frames(2, kFrame);  // the wait
    EXPECT_EQ(box->rectTransform().anchoredPosition, (Vector2{0, 0}));
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(box->rectTransform().anchoredPosition.x, 20.0f);
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(box->rectTransform().anchoredPosition.x, 40.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"grown", "done"}));
    EXPECT_FALSE(sequence.running());
}

TEST_F(TweenTest, ASequenceStopsWhenKilledOrItsObjectGoes) {
    bool called = false;
    TweenHandle sequence = Tween::Sequence(box)
                               .Then(TweenStep::ScaleTo({2, 2, 2}, 1.0f, Ease::Linear))
                               .Call([&] { called = true; })
                               .Start();
    Frames(2, kFrame);
    // A sequence counts as one tween however many steps it has. It is stopped at 0.5 s, half-way
    // through growing from 1 to 2, so the scale stays at 1.5 and the call that follows is not
    // reached.
    EXPECT_EQ(TweenManager::Instance().KillTweens(box), 1);
    EXPECT_FALSE(sequence.running());
    Frames(4, kFrame);
    EXPECT_FALSE(called);
    EXPECT_FLOAT_EQ(box->rectTransform().localScale.x, 1.5f);

    GameObject* other = GameObject::Create("Other");
    // The object is destroyed before the wait is over, so the pending call is dropped with it.
    TweenHandle gone = Tween::Sequence(other).Delay(0.25f).Call([&] { called = true; }).Start();
    GameObject::Destroy(other);
    Frames(2, kFrame);
    EXPECT_FALSE(called);
    EXPECT_FALSE(gone.running());
}

// Without an object the creating call still returns a handle that can be chained, but its callback
// does not run. A negative duration is treated as 0, so the end value is in place after one frame.
// Each mistake logs one error, in the order of the calls.
TEST_F(TweenTest, BadArgumentsAreLoggedAndTheTweenEndsHarmlessly) {
    bool called = false;
    Tween::ScaleTo(nullptr, Vector3::one(), 1.0f).OnComplete([&] { called = true; });
    Tween::ScaleTo(box, {2, 2, 2}, -1.0f);
    Frames(1, kFrame);
    EXPECT_FALSE(called);
    EXPECT_EQ(box->rectTransform().localScale, (Vector3{2, 2, 2}));
    auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Tween ScaleTo: no object to animate");
    EXPECT_EQ(errors[1], "Tween ScaleTo on 'Box': duration -1.000000 is not a time; using 0");
}

}  // namespace
