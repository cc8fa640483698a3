/*
 * Runs an animator against a small controller written to disk and checks, after a known number of
 * frames, both the state info it reports and the values it has written to the scene. Most tests
 * share one card with two child branches: they play a state, advance time through Frames, then
 * compare normalised time and poses with values worked out by hand from the controller's keys.
 * Error handling is checked through the log that the fixture captures, where the number of
 * messages matters as much as their text. A second fixture starts without the card, for
 * controllers that are absent or malformed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim_fixture.h"
#include "frame/GameDefine.h"
#include "platform/anim/Animator.h"
#include "platform/anim/StateHash.h"
#include "platform/ui/CanvasGroup.h"

namespace {

// Quarter-second frames keep every expected time exact in binary.
constexpr double kFrame = 0.25;

// Idle and Pop last one second, so their normalised time equals the seconds played at normal
// speed. Pop has neither loop nor next, so it holds its last pose while its time goes on counting.
// The order of Pop's tracks matters: Glow's active track stands before the Panel ones, and a test
// depends on those later tracks being left unwritten when Glow coming on plays another state.
const char* const kCard = R"({
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "tracks": [{"property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 360}]}]},
    {"name": "Pop", "length": 1,
     "tracks": [
       {"property": "scale", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": [1, 2, 1]}]},
       {"property": "position",
        "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [100, -50]}, {"time": 1, "value": [100, 50]}]},
       {"path": "Glow", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]},
       {"path": "Glow", "property": "color", "keys": [{"time": 0, "value": [1, 0, 0, 1]}, {"time": 1, "value": [0, 0, 1, 0]}]},
       {"path": "Panel", "property": "groupAlpha", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
       {"path": "Panel/Text", "property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}
     ]},
    {"name": "On", "length": 0.5, "next": "Idle",
     "tracks": [{"property": "scale", "keys": [{"time": 0, "value": 0.5}, {"time": 0.5, "value": 1}]}]},
    {"name": "Fast", "length": 1, "speed": 2}
  ]
})";

// Builds the tree that the track paths in kCard refer to: Glow and Panel are children of the card
// and Text is a child of Panel. Renaming or moving one of them breaks the path of its track.
class AnimatorTest : public AnimFixture {
protected:
    // The base SetUp has to run first because it creates the folder that WriteController writes
    // to. The controller file is written before SetController names it.
    void SetUp() override {
        AnimFixture::SetUp();
        WriteController("Card", kCard);
        card = GameObject::Create("Card");
        glow = GameObject::Create("Glow", card);
        glowColor = glow->AddComponent<Swatch>();
        GameObject* panel = GameObject::Create("Panel", card);
        group = panel->AddComponent<CanvasGroup>();
        text = GameObject::Create("Text", panel)->AddComponent<Swatch>();
        animator = card->AddComponent<Animator>();
        animator->SetController("Card");
    }

    // Layer 0 is the base layer, the only one the animator accepts.
    float Normalized() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }

    GameObject* card = nullptr;
    GameObject* glow = nullptr;
    Swatch* glowColor = nullptr;
    CanvasGroup* group = nullptr;
    Swatch* text = nullptr;
    Animator* animator = nullptr;
};

// Normalised time is not wrapped: six quarter-second frames of Idle give 1.5, and only the pose
// wraps, to half a turn of 180 degrees. At exactly 2.0 the loop is back at its first key, so the
// rotation is 0 and not 360. Pop after ten frames reports 2.5 while its scale stays at the last
// key's 2.
TEST_F(AnimatorTest, NormalisedTimeCountsPlayedLengthsAndThePoseWrapsOrHolds) {
    struct Case {
        const char* state;
        int frames;
        float normalized;
        float rotation;  // Idle loops its turn
        float scaleY;    // Pop holds its last key
    };
    const Case cases[] = {
        {"Idle", 2, 0.5f, 180, 1}, {"Idle", 6, 1.5f, 180, 1}, {"Idle", 8, 2.0f, 0, 1},
        {"Pop", 2, 0.5f, 0, 1},    {"Pop", 4, 1.0f, 0, 2},    {"Pop", 10, 2.5f, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " after " + std::to_string(c.frames) + " frames");
        // The animator carries over from case to case and Pop has no rotation track, so a rotation
        // left by Idle would still be there when Pop's rows expect 0.
        card->rectTransform().localRotation = 0;
        card->rectTransform().localScale = Vector3::one();
        animator->Play(c.state);
        Frames(c.frames, kFrame);
        AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_FLOAT_EQ(info.normalizedTime, c.normalized);
        EXPECT_FLOAT_EQ(card->rectTransform().localRotation, c.rotation);
        // Idle has no scale track, so scaleY is compared for Pop alone.
        if (std::string(c.state) == "Pop") {
            EXPECT_FLOAT_EQ(card->rectTransform().localScale.y, c.scaleY);
        }
    }
}

// Sixtieths of a second are not exact in binary and their rounding adds up over the frames, hence
// a tolerance here in place of the exact comparisons used with kFrame. The second run adds 0.5 s,
// which takes the time past 1 without wrapping.
TEST_F(AnimatorTest, NormalisedTimeFollowsMeasuredFrames) {
    animator->Play("Pop");
    Frames(45);  // 0.75 s at 60 frames a second
    EXPECT_NEAR(Normalized(), 0.75f, 1e-4f);
    Frames(30);
    EXPECT_NEAR(Normalized(), 1.25f, 1e-4f);
    EXPECT_GE(Normalized(), 1.0f);
}

// The full path hash covers the name with its layer and must equal the constant the game compares
// against, while the short hash covers the bare name. IsName accepts either spelling, "On" or
// "Base Layer.On".
TEST_F(AnimatorTest, StateHashesMatchTheGameConstants) {
    const std::vector<std::pair<std::string, int32_t>> states = {
        {GameDefine::m_strAni_Idle, GameDefine::m_nAniHash_Idle},
        {GameDefine::m_strAni_On, GameDefine::m_nAniHash_On},
    };
    for (const auto& [name, gameHash] : states) {
        SCOPED_TRACE(name);
        animator->Play(name);
        AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(info.fullPathHash, gameHash);
        EXPECT_EQ(info.fullPathHash, GameDefine::FullPathHash(name));
        EXPECT_EQ(info.shortNameHash, StateHash(name));
        EXPECT_NE(info.shortNameHash, info.fullPathHash);
        EXPECT_TRUE(info.IsName(name));
        EXPECT_TRUE(info.IsName("Base Layer." + name));
        EXPECT_FALSE(info.IsName("Pop"));
        EXPECT_EQ(animator->currentStateName(), name);
    }
}

TEST_F(AnimatorTest, PlayStartsOverAndCanStartPartWay) {
    animator->Play("Pop");
    Frames(3, kFrame);
    animator->Play("Pop");
    // Read before another frame runs: playing the state that is already current drops the 0.75
    // reached so far at once.
    EXPECT_EQ(Normalized(), 0.0f);
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(Normalized(), 0.25f);
    EXPECT_FLOAT_EQ(card->rectTransform().localScale.y, 0.5f);

    // The third argument is a normalised start time, so one more quarter-second frame of this
    // one-second state goes from 0.5 to 0.75.
    animator->Play("Pop", 0, 0.5f);
    EXPECT_FLOAT_EQ(Normalized(), 0.5f);
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(Normalized(), 0.75f);
}

// A state played during the frame (as the game does from Update) shows its first pose in that
// frame and starts counting in the next.
class PlayOnFirstUpdate : public Component {
public:
    // Without the flag, Play would restart Pop in each frame and its time would stay at 0.
    void Update() override {
        if (!m_played) {
            m_played = true;
            GetComponent<Animator>()->Play("Pop");
        }
    }

private:
    bool m_played = false;
};

TEST_F(AnimatorTest, StatePlayedDuringAFrameShowsItsFirstPose) {
    card->AddComponent<PlayOnFirstUpdate>();
    // Pop's first scale key is 0, so starting from one shows that the zero scale checked below was
    // written by the animator in that same frame.
    card->rectTransform().localScale = Vector3::one();
    Frames(1, kFrame);
    EXPECT_EQ(animator->currentStateName(), "Pop");
    EXPECT_EQ(Normalized(), 0.0f);
    EXPECT_EQ(card->rectTransform().localScale, (Vector3{0, 0, 0}));
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(Normalized(), 0.25f);
}

// At 0.25 s the position is half-way through its first segment, which ends at 0.5 s, giving (50,
// -25). The one-second tracks are a quarter through: scale is a quarter of (1, 2, 1), and the
// colour has lost a quarter of its red and alpha and gained a quarter of blue.
TEST_F(AnimatorTest, TracksInterpolateBetweenKeysOnTheObjectAndItsChildren) {
    animator->Play("Pop");
    Frames(1, kFrame);  // 0.25 s
    const RectTransform& rect = card->rectTransform();
    EXPECT_EQ(rect.localScale, (Vector3{0.25f, 0.5f, 0.25f}));
    EXPECT_EQ(rect.anchoredPosition, (Vector2{50, -25}));
    EXPECT_EQ(glowColor->color, (Color{0.75f, 0, 0.25f, 0.75f}));
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);
    EXPECT_FLOAT_EQ(text->color.a, 0.25f);
    Frames(2, kFrame);  // 0.75 s: second segment of the position keys
    EXPECT_EQ(rect.anchoredPosition, (Vector2{100, 0}));
}

TEST_F(AnimatorTest, ActiveTrackStepsAtItsKeys) {
    animator->Play("Pop");
    Frames(1, kFrame);
    EXPECT_FALSE(glow->activeSelf());  // 0.25 s: still the first key, not half-way to true
    Frames(1, kFrame);
    EXPECT_TRUE(glow->activeSelf());  // 0.5 s: the second key
    // Starting over writes the first key again, so Glow goes off although the earlier run had
    // switched it on. The track has to reach Glow while it is inactive, or it could not be
    // switched on at all.
    animator->Play("Pop");
    Frames(1, kFrame);
    EXPECT_FALSE(glow->activeSelf());
}

// Switched on by a track, it plays another state on the animator writing that track.
class PlayIdleOnEnable : public Component {
public:
    explicit PlayIdleOnEnable(Animator* animator) : m_animator(animator) {}
    // Runs inside the animator's own pose writing when the active track switches the object on, so
    // Play is entered again from there.
    void OnEnable() override { m_animator->Play("Idle"); }

private:
    Animator* m_animator;
};

TEST_F(AnimatorTest, ATrackWhoseSideEffectPlaysAnotherStateEndsThatPose) {
    // Pop is played after the component is added, so any Idle started by the adding itself is
    // replaced.
    glow->AddComponent<PlayIdleOnEnable>(animator);
    animator->Play("Pop");
    Frames(2, kFrame);  // 0.5 s: Glow comes on and plays Idle
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_EQ(animator->currentStateName(), "Idle");
    // The value is left from the frame at 0.25 s, where 1 falls to 0.75. Had the rest of Pop's
    // pose been written at 0.5 s, both alphas would read 0.5.
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);  // Pop's tracks after Glow's stop at the switch
    EXPECT_FLOAT_EQ(text->color.a, 0.25f);
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(Normalized(), 0.25f);
}

// The 0.25 s left over after On is carried into Idle, which is then a quarter through its turn:
// 0.25 of 360 is 90 degrees. Dropping the remainder would make chained states drift behind the
// clock.
TEST_F(AnimatorTest, StateWithANextStateMovesOnAtItsEndKeepingTheRest) {
    animator->Play("On");
    Frames(3, kFrame);  // 0.75 s: On (0.5 s) has ended 0.25 s ago
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.fullPathHash, GameDefine::m_nAniHash_Idle);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
    EXPECT_EQ(card->rectTransform().localScale, Vector3::one());  // On's last pose; Idle leaves scale alone
    EXPECT_FLOAT_EQ(card->rectTransform().localRotation, 90);
}

// Half animator speed times the state's speed of 2 plays at normal rate, so 0.5 s gives 0.5.
// Halving the time scale as well makes the next 0.5 s count for only 0.25.
TEST_F(AnimatorTest, SpeedsOfTheAnimatorTheStateAndTheTimeScaleMultiply) {
    animator->SetSpeed(0.5f);
    animator->Play("Fast");
    Frames(2, kFrame);
    EXPECT_FLOAT_EQ(Normalized(), 0.5f);
    Time::SetTimeScale(0.5f);
    Frames(2, kFrame);
    EXPECT_FLOAT_EQ(Normalized(), 0.75f);
}

TEST_F(AnimatorTest, PlayWithoutAControllerIsLoggedOnce) {
    GameObject* bare = GameObject::Create("Bare");
    Animator* none = bare->AddComponent<Animator>();
    none->Play("On");
    none->Play("On");
    Frames(1, kFrame);
    EXPECT_EQ(none->currentStateName(), "");
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Animator 'Bare': cannot play 'On': no controller is set"});
}

// Disabling forgets the running state, so Pop at 0.5 does not resume and the default starts from
// 0. A state asked for while disabled is kept with its start time and wins over the default on
// enabling.
TEST_F(AnimatorTest, EnablingEntersTheDefaultStateOrTheOnePlayedWhileDisabled) {
    animator->Play("Pop");
    Frames(2, kFrame);
    card->SetActive(false);
    card->SetActive(true);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_EQ(Normalized(), 0.0f);

    card->SetActive(false);
    animator->Play("On", 0, 0.5f);
    Frames(2, kFrame);  // a disabled animator does not advance
    card->SetActive(true);
    EXPECT_EQ(animator->currentStateName(), "On");
    EXPECT_FLOAT_EQ(Normalized(), 0.5f);
}

// A refused Play leaves the running state and its time as they were, so Pop still stands at 0.25.
// Each refusal logs its own error, in the order of the calls.
TEST_F(AnimatorTest, UnknownStateOrLayerIsLoggedAndChangesNothing) {
    animator->Play("Pop");
    Frames(1, kFrame);
    animator->Play("Gone");
    animator->Play("Idle", 1);
    EXPECT_EQ(animator->currentStateName(), "Pop");
    EXPECT_FLOAT_EQ(Normalized(), 0.25f);
    auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Animator 'Card': controller 'Card' has no state 'Gone'");
    EXPECT_EQ(errors[1], "Animator 'Card': cannot play 'Idle' on layer 1: there is only the base layer (0)");
}

TEST_F(AnimatorTest, TrackWhosePathFindsNothingIsSkippedWithOneWarning) {
    GameObject::Destroy(glow);
    // Lets a frame pass so that Glow is gone by the time Pop looks up its paths.
    Frames(1, kFrame);
    animator->Play("Pop");
    animator->Play("Pop");
    Frames(2, kFrame);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);  // the other tracks still play
    auto warnings = log.Messages(LogLevel::Warning);
    // Two tracks fail and Pop is played twice, yet a single message lists both tracks.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "Animator 'Card' state 'Pop' of controller 'Card': skipping 'Glow' active (no such object), "
              "'Glow' color (no such object)");
}

class BrokenControllerTest : public AnimFixture {
protected:
    // An inactive object asked to play `state`, then switched on, then played and run a while.
    Animator* PlayBroken(const std::string& controller, const std::string& state) {
        GameObject* go = GameObject::Create("Effect");
        go->SetActive(false);
        Animator* animator = go->AddComponent<Animator>();
        animator->SetController(controller);
        animator->Play(state);
        go->SetActive(true);
        // Playing again while active, and the frames after it, give the failure further chances to
        // be reported. The tests then require exactly one error.
        animator->Play(state);
        Frames(3);
        return animator;
    }
};

TEST_F(BrokenControllerTest, MissingFileIsOneLineNamingFileAndState) {
    Animator* animator = PlayBroken("Nowhere", "On");
    auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Animator 'Effect': cannot play 'On': controller file '" +
                             AnimatorController::FileOf("Nowhere").string() + "' is missing or unreadable");
    // With no state entered, the info still has defined values: hash 0, time 0 and no matching
    // name.
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.fullPathHash, 0);
    EXPECT_EQ(info.normalizedTime, 0.0f);
    EXPECT_FALSE(info.IsName("On"));
    EXPECT_EQ(animator->currentStateName(), "");
}

// One bad state rejects the whole file: Off is well formed but cannot be played because On is not.
// The message names both the state asked for and the one at fault.
TEST_F(BrokenControllerTest, MalformedFileIsOneLineNamingFileAndTheStateAtFault) {
    WriteController("Bad", R"({"states": [{"name": "Off", "length": 1},
                                          {"name": "On", "length": 1, "tracks": [{"property": "size", "keys": []}]}]})");
    PlayBroken("Bad", "Off");
    auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Animator 'Effect': cannot play 'Off': controller file '" +
                             AnimatorController::FileOf("Bad").string() +
                             "' is malformed: state 'On': tracks[0]: unknown property 'size'");
}

}  // namespace
