/*
 * Checks how controller text becomes states and how a track turns a time into a value, without a
 * scene or an animator. Good text is parsed and its states, defaults and links are read back; bad
 * text must give a null controller and an error that leads to the faulty element. The track tests
 * build their keys directly in code, so sampling is checked apart from parsing.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/GameDefine.h"
#include "platform/anim/AnimationTrack.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/StateHash.h"

namespace {

// Uses EXPECT because the ASSERT macros return without a value and so only work in void functions.
// A failed parse therefore still returns null, and callers must assert the result before they use
// it.
std::shared_ptr<const AnimatorController> ParseOk(const std::string& text) {
    std::string error;
    auto controller = AnimatorController::Parse(text, error);
    EXPECT_TRUE(controller) << error;
    return controller;
}

// On names Idle as its next state before Idle has appeared in the text, so links can only be
// resolved once the states have been read. States refer to each other by index, with -1 for none.
// On leaves out loop and speed, which default to false and 1.
TEST(AnimatorControllerTest, ReadsStatesWithTheirHashesDefaultsAndLinks) {
    auto controller = ParseOk(R"({"states": [
        {"name": "On", "length": 0.5, "next": "Idle",
         "tracks": [{"property": "scale", "keys": [{"time": 0, "value": 0.5}, {"time": 0.5, "value": [1, 2, 3]}]}]},
        {"name": "Idle", "length": 2, "loop": true, "speed": 0.5}]})");
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->states().size(), 2u);
    EXPECT_EQ(controller->defaultState(), 0);  // the first state unless one is named
    const auto& on = controller->states()[0];
    EXPECT_EQ(on.nameHash, StateHash("On"));
    EXPECT_EQ(on.fullPathHash, GameDefine::m_nAniHash_On);
    EXPECT_EQ(on.next, controller->FindState("Idle"));
    EXPECT_FALSE(on.clip.loop());
    EXPECT_FLOAT_EQ(on.speed, 1);
    const auto& track = on.clip.tracks()[0];
    EXPECT_EQ(track.path(), "");
    EXPECT_EQ(track.property(), AnimationTrack::Property::Scale);
    EXPECT_EQ(track.Sample(0), (AnimationTrack::Value{0.5f, 0.5f, 0.5f, 0.5f}));  // one number: every axis
    const auto& idle = controller->states()[1];
    EXPECT_TRUE(idle.clip.loop());
    EXPECT_FLOAT_EQ(idle.speed, 0.5f);
    EXPECT_EQ(idle.next, -1);
    EXPECT_EQ(controller->FindState("Off"), -1);

    // Here the named default is the second state, so index 1 cannot be mistaken for the fallback
    // to the first.
    auto named = ParseOk(
        R"({"defaultState": "Idle", "states": [{"name": "On", "length": 1}, {"name": "Idle", "length": 1}]})");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->defaultState(), 1);
}

TEST(AnimatorControllerTest, RejectsMalformedTextNamingTheStateAtFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Most rows spoil one thing in otherwise acceptable text. The error reads from the outside in,
    // as in "state 'On': tracks[0]: keys[1]: ...". A state without a name can only be given by its
    // index, hence "states[0]".
    const Case cases[] = {
        {R"({"states": [)", "not valid JSON: "},
        {R"([])", "the top level must be an object"},
        {R"({"states": []})", "states must be a non-empty array"},
        {R"({"states": [{"length": 1}]})", "states[0]: name must be a non-empty string"},
        {R"({"states": [{"name": "On"}]})", "state 'On': length is missing"},
        {R"({"states": [{"name": "On", "length": 0}]})", "state 'On': length must be above 0 seconds"},
        {R"({"states": [{"name": "On", "lenght": 1}]})", "state 'On': unknown field 'lenght'"},
        {R"({"states": [{"name": "On", "length": 1, "loop": 1}]})", "state 'On': loop must be true or false"},
        {R"({"states": [{"name": "On", "length": 1}, {"name": "On", "length": 2}]})",
         "state 'On': the name is used twice"},
        {R"({"states": [{"name": "On", "length": 1, "next": "Gone"}]})",
         "state 'On': next state 'Gone' does not exist"},
        {R"({"defaultState": "Gone", "states": [{"name": "On", "length": 1}]})",
         R"(defaultState "Gone" is not one of the states)"},
        {R"({"states": [{"name": "On", "length": 1, "tracks": [{"property": "size", "keys": []}]}]})",
         "state 'On': tracks[0]: unknown property 'size'"},
        {R"({"states": [{"name": "On", "length": 1, "tracks": [{"property": "alpha", "keys": []}]}]})",
         "state 'On': tracks[0]: keys must be a non-empty array"},
        {R"({"states": [{"name": "On", "length": 1, "tracks": [{"property": "position", "keys": [{"time": 0, "value": [1]}]}]}]})",
         "state 'On': tracks[0]: keys[0]: value of position must be an array of 2 numbers"},
        {R"({"states": [{"name": "On", "length": 1, "tracks": [{"property": "color", "keys": [{"time": 0, "value": [1, 1, "x", 1]}]}]}]})",
         "state 'On': tracks[0]: keys[0]: value[2] must be a number"},
        {R"({"states": [{"name": "On", "length": 1, "tracks": [{"property": "active", "keys": [{"time": 0, "value": 1}]}]}]})",
         "state 'On': tracks[0]: keys[0]: value must be true or false"},
        {R"({"states": [{"name": "On", "length": 1, "tracks": [{"property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 2, "value": 0}]}]}]})",
         "state 'On': tracks[0]: keys[1]: time 2 is outside the clip (0 to 1.0)"},
        {R"({"states": [{"name": "On", "length": 1, "tracks": [{"property": "alpha", "keys": [{"time": 0.5, "value": 1}, {"time": 0.25, "value": 0}]}]}]})",
         "state 'On': tracks[0]: keys[1]: time goes backwards"},
        {R"({"states": [{"name": "On", "length": 1, "tracks": [{"property": "alpha", "keys": [{"time": 0}]}]}]})",
         "state 'On': tracks[0]: keys[0]: needs time and value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared inside the loop so that no message from an earlier row can satisfy a later one.
        std::string error;
        EXPECT_EQ(AnimatorController::Parse(c.text, error), nullptr);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with test. It leaves the text after "not valid JSON: " open, while the other rows
        // spell out their message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(AnimationTrackTest, SamplesInterpolateLinearlyHoldAtTheEndsAndStepTheActiveFlag) {
    using V = AnimationTrack::Value;
    // Alpha uses only the first number of a value. The two keys at 0.5 s form a jump, which is
    // allowed since key times may repeat but not go backwards.
    AnimationTrack alpha("", AnimationTrack::Property::Alpha,
                         {{0.25f, V{0.2f}}, {0.5f, V{1.0f}}, {0.5f, V{0.0f}}, {1.0f, V{0.5f}}});
    struct Case {
        float time;
        float value;
    };
    // At 0.375 the track is half-way from 0.2 to 1.0, which gives 0.6. At 0.75 it is half-way from
    // the later of the two 0.5 s keys to the last key, from 0 to 0.5, which gives 0.25.
    const Case cases[] = {
        {0.0f, 0.2f},    // before the first key: held
        {0.25f, 0.2f},   // on a key
        {0.375f, 0.6f},  // half-way between two keys
        {0.5f, 0.0f},    // two keys at one time: a jump to the later one
        {0.75f, 0.25f},  // after the jump
        {1.0f, 0.5f},    // the last key
        {5.0f, 0.5f},    // after it: held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_FLOAT_EQ(alpha.Sample(c.time)[0], c.value);
    }

    // An active track holds each key until the next one. At 0.49 it is still 0, where
    // interpolating would give 0.98, and 0.74 still shows the key at 0.5. Past the last key, its
    // value of 0 stays.
    AnimationTrack active("Glow", AnimationTrack::Property::Active, {{0, V{0}}, {0.5f, V{1}}, {0.75f, V{0}}});
    EXPECT_EQ(active.Sample(0.49f)[0], 0);
    EXPECT_EQ(active.Sample(0.5f)[0], 1);
    EXPECT_EQ(active.Sample(0.74f)[0], 1);
    EXPECT_EQ(active.Sample(0.8f)[0], 0);
}

}  // namespace
