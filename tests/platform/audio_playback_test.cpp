/*
 * Drives the Audio singleton through loading, decoding, looping, stopping, running out of channels
 * and setting volumes. Tests put clips into the fixture's temporary assets folder, load them by a
 * path without extension, and read the outcome from Audio's queries or from captured log lines.
 * Playback runs in real time, so tests that depend on a clip's end wait for it. Audio is shared
 * between tests: the fixture stops all sound around each one, but volumes must be put back by the
 * test that changes them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio_fixture.h"
#include "platform/engine/LogCapture.h"

namespace {

class AudioTest : public AudioFixture {};

TEST_F(AudioTest, ClipsAreLoadedOnceAndOnlyFromInsideTheAssetsFolder) {
    AddClip("Sound/Tick", "Sound/UI_BUTTON_OK");
    Audio& audio = Audio::Instance();
    AudioClip* first = audio.LoadClip("Sound/Tick");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->path(), "Sound/Tick");
    // The same pointer comes back, so callers asking for one path share one clip object.
    EXPECT_EQ(audio.LoadClip("Sound/Tick"), first);

    LogCapture log;
    EXPECT_EQ(audio.LoadClip("Sound/Missing"), nullptr);
    EXPECT_TRUE(log.Entries().empty()) << "a missing clip is the caller's to report";

    // Four ways to be refused: climbing out at once, climbing out after a valid folder, an
    // absolute path and an empty one. Unlike a missing clip, each is logged.
    for (const char* path : {"../Sound/Tick", "Sound/../../Sound/Tick", "/etc/hostname", ""}) {
        SCOPED_TRACE(path);
        log.Clear();
        EXPECT_EQ(audio.LoadClip(path), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio: refused the clip path \"" + std::string(path) +
                                                      "\": it must stay inside the assets folder"));
    }
}

TEST_F(AudioTest, AClipThatIsNoSoundIsReportedOnceAndPlaysNothing) {
    AddFile("Sound/Broken", "this is not an ogg stream");
    Audio& audio = Audio::Instance();
    AudioClip* clip = audio.LoadClip("Sound/Broken");
    // Loading does not decode, so a broken file still yields a clip; the failure only shows when
    // it is played.
    ASSERT_NE(clip, nullptr);
    LogCapture log;
    EXPECT_FALSE(audio.PlayEffect(*clip, 1.0f));
    EXPECT_FALSE(audio.PlayEffect(*clip, 1.0f));
    EXPECT_FALSE(audio.PlayMusic(*clip, 1.0f, true));
    const auto errors = log.Messages(LogLevel::Error);
    // Three failed plays give two errors: decoding as an effect and as music are reported
    // separately, and the second effect attempt adds nothing.
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 tests for a prefix, which leaves the decoder's own reason after the
    // colon free to vary.
    EXPECT_EQ(errors[0].rfind("Audio: cannot decode Sound/Broken as an effect: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("Audio: cannot decode Sound/Broken as music: ", 0), 0u) << errors[1];
    EXPECT_EQ(audio.PlayingEffectCount(), 0);
    EXPECT_FALSE(audio.IsMusicPlaying());
}

TEST_F(AudioTest, MusicLoopsOnlyWhenAsked) {
    // The button tick lasts well under a tenth of a second.
    AddClip("Sound/Tick", "Sound/UI_BUTTON_OK");
    Audio& audio = Audio::Instance();
    AudioClip* tick = audio.LoadClip("Sound/Tick");
    ASSERT_NE(tick, nullptr);

    ASSERT_TRUE(audio.PlayMusic(*tick, 1.0f, false));
    EXPECT_TRUE(WaitFor([&] { return !audio.IsMusicPlaying(); })) << "a single play ends";

    ASSERT_TRUE(audio.PlayMusic(*tick, 1.0f, true));
    // The sleep must start after playback has begun; 400 ms then covers the short tick several
    // times over.
    ASSERT_TRUE(WaitFor([&] { return audio.MusicPosition() > 0.0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(audio.IsMusicPlaying()) << "a loop goes on past the clip's end";

    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    // A negative position means that no music is playing.
    EXPECT_LT(audio.MusicPosition(), 0.0);
}

TEST_F(AudioTest, StoppingEffectsLeavesTheMusicAndTheOtherWayRound) {
    AddClip("Sound/Tune", "Sound/BGM_BATTLE");
    Audio& audio = Audio::Instance();
    AudioClip* tune = audio.LoadClip("Sound/Tune");
    ASSERT_NE(tune, nullptr);
    ASSERT_TRUE(audio.PlayMusic(*tune, 1.0f, true));
    ASSERT_TRUE(audio.PlayEffect(*tune, 1.0f));
    ASSERT_TRUE(audio.PlayEffect(*tune, 0.5f));
    EXPECT_EQ(audio.PlayingEffectCount(), 2) << "one clip may sound on several channels at once";

    audio.StopAllEffects();
    EXPECT_EQ(audio.PlayingEffectCount(), 0);
    EXPECT_TRUE(audio.IsMusicPlaying());

    ASSERT_TRUE(audio.PlayEffect(*tune, 1.0f));
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.PlayingEffectCount(), 1);
}

TEST_F(AudioTest, EffectsBeyondTheChannelsAreRefusedWithALogLine) {
    AddClip("Sound/Tune", "Sound/BGM_BATTLE");
    Audio& audio = Audio::Instance();
    AudioClip* tune = audio.LoadClip("Sound/Tune");
    ASSERT_NE(tune, nullptr);
    int started = 0;
    // The long tune keeps every channel occupied while the loop runs. The limit of 100 ends the
    // loop even if no play is ever refused.
    while (started < 100 && audio.PlayEffect(*tune, 1.0f)) {
        ++started;
    }
    EXPECT_EQ(started, 32);
    // Capture starts after the refusal that ended the loop, so the warning found below belongs to
    // the next attempt.
    LogCapture log;
    EXPECT_FALSE(audio.PlayEffect(*tune, 1.0f));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Audio: all 32 channels are busy; Sound/Tune does not play"));
}

TEST_F(AudioTest, VolumesStayBetweenZeroAndOne) {
    const struct {
        float given;
        float kept;
    } cases[] = {
        {0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f},
        {-0.5f, 0.0f},  {1.5f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    Audio& audio = Audio::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        audio.SetMusicVolume(c.given);
        audio.SetEffectVolume(c.given);
        EXPECT_EQ(audio.musicVolume(), c.kept);
        EXPECT_EQ(audio.effectVolume(), c.kept);
    }
    // Later tests use the same Audio instance and would otherwise inherit the last volume of the
    // table.
    audio.SetMusicVolume(1.0f);
    audio.SetEffectVolume(1.0f);
}

}  // namespace
