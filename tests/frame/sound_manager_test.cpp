/*
 * Checks when sounds may start and stop: quick repeats of an effect are held back, music in play
 * is left running, effects are muted during a rejoin, and missing clips are logged without
 * disturbing what plays. Cases act through the sound manager, then count the effects Audio is
 * playing or read its music position. These objects are shared by the process, so the fixture
 * clears them around each case. Age moves game time on and updates the manager, which is what lets
 * a held-back effect start again.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/BattleManager.h"
#include "frame/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio_fixture.h"
#include "platform/engine/LogCapture.h"

namespace {

// The shipped clips under the names played here; effects get the 12.8-second battle tune so that
// "still sounding" cannot end by itself during a case.
class SoundManagerTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        AddClip("Sound/BGM_LOBBY", "Sound/BGM_LOBBY");
        AddClip("Sound/BGM_BATTLE", "Sound/BGM_BATTLE");
        // The first name is the one the clip is played under, the second the shipped clip that
        // supplies the sound.
        AddClip("Sound/UI_BUTTON_OK", "Sound/BGM_BATTLE");
        AddClip("Sound/UI_POPUP_ENABLE", "Sound/BGM_BATTLE");
        AddClip("Sound/Effect/Bomb_Explosion", "Sound/BGM_BATTLE");
        Forget();
    }
    void TearDown() override {
        // Sounds are stopped while the base fixture still stands. The battle reset ends a rejoin,
        // which would otherwise mute the effects of the next case.
        Forget();
        BattleManager::Instance().Reset();
        AudioFixture::TearDown();
    }

    // The manager lives for the process: no music, no recent effects.
    static void Forget() {
        SoundManager::Instance().StopBGM();
        SoundManager::Instance().StopSound();
        // One second is ten times the hold-back of 0.1 s, so no effect still counts as recent.
        Age(1.0f);
    }
    // Frames of `seconds` of game time, each ageing the recent effects.
    static void Age(float seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Time moves before the update, so that OnUpdate already sees the new frame's time.
            Time::Advance(seconds);
            SoundManager::Instance().OnUpdate();
        }
    }
    // Music is not counted. With the long clips the count only grows until StopSound, so a rise of
    // one means one new start.
    static int Effects() { return Audio::Instance().PlayingEffectCount(); }

    SoundManager& sound = SoundManager::Instance();
};

TEST_F(SoundManagerTest, TheSameEffectStartsAtMostOncePerTenthOfASecond) {
    sound.Play(SOUND_TYPE::UI_BUTTON_OK);
    sound.Play(SOUND_TYPE::UI_BUTTON_OK);
    EXPECT_EQ(Effects(), 1) << "twice in one frame starts once";

    sound.Play(SOUND_TYPE::UI_POPUP_ENABLE);
    EXPECT_EQ(Effects(), 2) << "another effect is not held back";

    Age(0.05f);
    sound.Play(SOUND_TYPE::UI_BUTTON_OK);
    EXPECT_EQ(Effects(), 2) << "0.05 s later it is still held back";

    // The two steps add up to 0.1 s since the first start, and the limit itself is enough. The
    // refused attempt at 0.05 s must not have begun a new wait, or this one would be refused as
    // well.
    Age(0.05f);
    sound.Play(SOUND_TYPE::UI_BUTTON_OK);
    EXPECT_EQ(Effects(), 3) << "0.1 s after the first start it may start again";
}

TEST_F(SoundManagerTest, AskingForTheMusicInPlayDoesNotRestartIt) {
    Audio& audio = Audio::Instance();
    sound.Init();
    EXPECT_EQ(sound.GetBGMType(), SOUND_TYPE::BGM_LOBBY);
    // The tune must be well under way first, since a restart shows only as a position that falls
    // back below 0.3. Without that the checks below would prove nothing, hence the assertion that
    // ends the case.
    ASSERT_TRUE(WaitFor([&] { return audio.MusicPosition() >= 0.3; }));

    sound.Play(SOUND_TYPE::BGM_LOBBY);
    EXPECT_GE(audio.MusicPosition(), 0.3) << "the lobby tune went back to its start";

    sound.Play(SOUND_TYPE::BGM_BATTLE);
    EXPECT_EQ(sound.GetBGMType(), SOUND_TYPE::BGM_BATTLE);
    EXPECT_LT(audio.MusicPosition(), 0.3) << "another tune starts from its beginning";
}

TEST_F(SoundManagerTest, ARejoinReplayIsSilentButMayChangeTheMusic) {
    BattleManager::Instance().EnterReJoin();
    LogCapture log;
    sound.Play(SOUND_TYPE::UI_BUTTON_OK);
    sound.PlayEffectSound("Bomb_Explosion");
    // Outside a rejoin an unknown name logs an error, so the empty log shows that muting is
    // decided before the clip is looked up.
    sound.PlayEffectSound("NoSuchEffect");
    EXPECT_EQ(Effects(), 0);
    EXPECT_TRUE(log.Entries().empty()) << "a muted sound is not even looked for";

    sound.Play(SOUND_TYPE::BGM_BATTLE);
    EXPECT_EQ(sound.GetBGMType(), SOUND_TYPE::BGM_BATTLE);
    EXPECT_TRUE(Audio::Instance().IsMusicPlaying());

    BattleManager::Instance().Reset();
    // No game time has passed since the muted request for this same effect. Had that request been
    // noted as a start, this one would be held back.
    sound.Play(SOUND_TYPE::UI_BUTTON_OK);
    EXPECT_EQ(Effects(), 1) << "a muted effect does not hold back the next one";
    sound.PlayEffectSound("Bomb_Explosion");
    EXPECT_EQ(Effects(), 2);
}

TEST_F(SoundManagerTest, MissingClipsAreLoggedAndChangeNothing) {
    sound.Play(SOUND_TYPE::BGM_LOBBY);
    LogCapture log;
    sound.PlayEffectSound("Missing_Effect");
    // The path leads back to a clip that exists, yet it must be refused like an unknown name.
    sound.PlayEffectSound("../Effect/Bomb_Explosion");
    sound.Play(SOUND_TYPE::UI_BOX_OPEN);
    sound.Play(SOUND_TYPE::FX_CHAR4_HIT);
    // The clip is removed after the setup added it, so the change of music fails while the lobby
    // tune is playing.
    std::filesystem::remove(m_dir / "Sound/BGM_BATTLE.ogg");
    sound.Play(SOUND_TYPE::BGM_BATTLE);
    for (const char* line :
         {"Effect Sound Play Error: Missing_Effect", "Effect Sound Play Error: ../Effect/Bomb_Explosion",
          "Sound Play Error: UI_BOX_OPEN", "Sound Play Error: FX_CHAR4_HIT",
          "Sound Play Error: BGM_BATTLE"}) {
        EXPECT_TRUE(log.Contains(LogLevel::Error, line)) << line;
    }
    EXPECT_EQ(Effects(), 0);
    EXPECT_EQ(sound.GetBGMType(), SOUND_TYPE::BGM_LOBBY) << "a missing tune leaves the one in play";
    EXPECT_TRUE(Audio::Instance().IsMusicPlaying());
}

TEST_F(SoundManagerTest, StoppingMusicAndStoppingEffectsAreSeparate) {
    sound.Play(SOUND_TYPE::BGM_LOBBY);
    sound.Play(SOUND_TYPE::UI_BUTTON_OK);
    sound.PlayEffectSound("Bomb_Explosion");
    sound.PlayEffectSound("Bomb_Explosion");
    EXPECT_EQ(Effects(), 3) << "effect sounds named by effects are not held back";

    sound.StopSound();
    EXPECT_EQ(Effects(), 0);
    EXPECT_TRUE(Audio::Instance().IsMusicPlaying());

    // Stopping also sets the type to NONE; if it stayed BGM_LOBBY, the rule against restarting the
    // tune in play would block the request below.
    sound.StopBGM();
    EXPECT_EQ(sound.GetBGMType(), SOUND_TYPE::NONE);
    EXPECT_FALSE(Audio::Instance().IsMusicPlaying());
    sound.Play(SOUND_TYPE::BGM_LOBBY);
    EXPECT_TRUE(Audio::Instance().IsMusicPlaying()) << "after a stop the same tune may start again";
}

}  // namespace
