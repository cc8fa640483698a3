/*
 * Checks the option manager against a real preference file: what it loads, what it passes on to
 * the audio volumes, what it writes back and how it repairs bad values. A case leaves the store
 * empty or seeds it, calls Init to load it, then compares the getters, the volumes and the stored
 * keys. The manager and the audio object are shared by the whole process, so the seeding has to
 * come before Init. Closing and reopening the store tells what reached the file from what was only
 * in memory.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/OptionManager.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Prefs.h"

namespace {

// A preference store in a file of the test's own; reopening it shows what was really written.
class OptionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetHeadless(true);
        // Process id and test name together keep test processes running side by side out of each
        // other's file.
        m_file = std::filesystem::temp_directory_path() /
                 ("sparkduel-options-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".json");
        // A file left behind by an earlier run would spoil the case that needs an empty store.
        std::filesystem::remove(m_file);
        Prefs::Open(m_file);
    }
    void TearDown() override {
        // Closed before the removal, so that nothing written on closing can leave a file behind.
        Prefs::Close();
        std::filesystem::remove(m_file);
    }
    void Reopen() {
        Prefs::Close();
        Prefs::Open(m_file);
    }

    std::filesystem::path m_file;
    OptionManager& options = OptionManager::Instance();
};

TEST_F(OptionManagerTest, AnEmptyStoreGivesTheDefaultsAndTheirVolumes) {
    // Init has to replace whatever an earlier case left in the shared manager, even when no key is
    // stored.
    options.Init();
    EXPECT_FLOAT_EQ(options.GetBGM(), 0.7f);
    EXPECT_FLOAT_EQ(options.GetFX(), 1.0f);
    EXPECT_EQ(options.GetLanguage(), LANGUAGE_TYPE::KOR);
    EXPECT_FALSE(options.GetTerms());
    EXPECT_FLOAT_EQ(Audio::Instance().musicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(Audio::Instance().effectVolume(), 1.0f);
}

TEST_F(OptionManagerTest, StoredOptionsAreReadBackAndApplied) {
    // All rows use one store, so each sets all four keys and inherits nothing from the row before.
    // Languages are stored as numbers: 1 reads back as ENG and 2 as KOR.
    const struct {
        const char* name;
        float bgm, fx;
        int language, terms;
        LANGUAGE_TYPE expectedLanguage;
        bool expectedTerms;
    } cases[] = {
        {"english, accepted", 0.2f, 0.4f, 1, 1, LANGUAGE_TYPE::ENG, true},
        {"korean, silent", 0.0f, 0.0f, 2, 0, LANGUAGE_TYPE::KOR, false},
        {"terms only when exactly 1", 1.0f, 0.5f, 2, 2, LANGUAGE_TYPE::KOR, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::SetFloat("OptionBGM", c.bgm);
        Prefs::SetFloat("OptionFX", c.fx);
        Prefs::SetInt("OptionLanguage", c.language);
        Prefs::SetInt("OptionTerms", c.terms);
        Reopen();
        options.Init();
        EXPECT_FLOAT_EQ(options.GetBGM(), c.bgm);
        EXPECT_FLOAT_EQ(options.GetFX(), c.fx);
        EXPECT_EQ(options.GetLanguage(), c.expectedLanguage);
        EXPECT_EQ(options.GetTerms(), c.expectedTerms);
        EXPECT_FLOAT_EQ(Audio::Instance().musicVolume(), c.bgm);
        EXPECT_FLOAT_EQ(Audio::Instance().effectVolume(), c.fx);
    }
}

TEST_F(OptionManagerTest, EveryChangeIsStoredAtOnceUnderItsKey) {
    // The defaults loaded here differ from every value set below (0.7 against 0.3, KOR against
    // ENG), so a setter that stored nothing would be noticed.
    options.Init();
    options.SetBGM(0.3f);
    options.SetFX(0.6f);
    options.SetLanguage(LANGUAGE_TYPE::ENG);
    options.SetTerms(true);
    EXPECT_FLOAT_EQ(Audio::Instance().musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Audio::Instance().effectVolume(), 0.6f);
    Reopen();
    // The fallback of -1 is none of the values set, so a missing key cannot pass for a stored one.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("OptionBGM", -1), 0.3f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("OptionFX", -1), 0.6f);
    EXPECT_EQ(Prefs::GetInt("OptionLanguage", -1), 1);
    EXPECT_EQ(Prefs::GetInt("OptionTerms", -1), 1);
    // Refusal must be written as 0; dropping the key would read back as -1.
    options.SetTerms(false);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("OptionTerms", -1), 0);
}

TEST_F(OptionManagerTest, ValuesNoSliderCouldGiveAreLoggedAndRepaired) {
    // One volume lies above the range and one below: 3 is brought down to 1, and -1 up to 0.
    Prefs::SetFloat("OptionBGM", 3.0f);
    Prefs::SetFloat("OptionFX", -1.0f);
    Prefs::SetInt("OptionLanguage", 7);
    // Capturing starts before Init because the warnings are written during the load.
    LogCapture log;
    options.Init();
    EXPECT_FLOAT_EQ(options.GetBGM(), 1.0f);
    EXPECT_FLOAT_EQ(options.GetFX(), 0.0f);
    EXPECT_EQ(options.GetLanguage(), LANGUAGE_TYPE::KOR);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "OptionManager: OptionBGM 3 is outside 0 to 1; 1 is used"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "OptionManager: OptionFX -1 is outside 0 to 1; 0 is used"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "OptionManager: OptionLanguage 7 is no language; KOR is used"));
    Reopen();
    EXPECT_FLOAT_EQ(Prefs::GetFloat("OptionBGM", -1), 1.0f) << "the repaired value is what is stored";
}

TEST(OptionManagerLanguageText, KoreanForKoreanAndEnglishForAnythingElse) {
    EXPECT_EQ(OptionManager::GetLanguageText(LANGUAGE_TYPE::KOR), "한국어");
    for (LANGUAGE_TYPE other : {LANGUAGE_TYPE::ENG, LANGUAGE_TYPE::NONE, LANGUAGE_TYPE::MAX}) {
        EXPECT_EQ(OptionManager::GetLanguageText(other), "English");
    }
}

}  // namespace
