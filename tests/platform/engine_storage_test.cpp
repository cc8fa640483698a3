/*
 * Checks what the engine keeps on disk: preferences, the device identifier and the paths of asset
 * files. Each storage test gets a fresh profile folder, and values are read back after opening the
 * store again, so that the file counts and not what is still in memory. The tests also damage
 * files on purpose to show which contents survive and what is logged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Device.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Profile.h"

namespace {

namespace fs = std::filesystem;

class StorageTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The test's name is part of the path, so tests of this suite do not meet in one folder.
        dir = fs::temp_directory_path() /
              ("sparkduel-storage-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted earlier run may have left behind.
        fs::remove_all(dir);
        std::string error;
        ASSERT_TRUE(Profile::Init(dir, &error)) << error;
    }
    void TearDown() override {
        // Store and identifier are static state. They are let go before the folder under them
        // disappears, so that the next test starts from its own files.
        Prefs::Close();
        Device::Reset();
        // Gives the owner full rights again, without which removing the folder's contents could
        // fail.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
};

TEST_F(StorageTest, PreferencesSurviveAReopen) {
    Prefs::Open(dir / "prefs.json");
    Prefs::SetInt("OptionLanguage", 1);
    Prefs::SetFloat("OptionBGM", 0.25f);
    Prefs::SetString("SaveLoginType", "GUEST");
    Prefs::Close();
    Prefs::Open(dir / "prefs.json");
    // The defaults in these calls differ from the stored values, so a lost entry cannot pass
    // unnoticed.
    EXPECT_EQ(Prefs::GetInt("OptionLanguage", 2), 1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("OptionBGM", 0.7f), 0.25f);
    EXPECT_EQ(Prefs::GetString("SaveLoginType"), "GUEST");
    EXPECT_EQ(Prefs::GetInt("Missing", 7), 7);
    EXPECT_EQ(Prefs::GetInt("SaveLoginType", 7), 7) << "a text is no integer";
}

TEST_F(StorageTest, AnInterruptedWriteKeepsThePreviousContents) {
    fs::path file = dir / "prefs.json";
    Prefs::Open(file);
    Prefs::SetInt("OptionFX", 1);
    // A crash mid-write leaves a half-written temporary file beside the store.
    {
        // The text breaks off in the middle of a key, so reading it as JSON would fail. Open has
        // to take the real file and leave this one alone.
        std::ofstream partial(AtomicFile::TempPathFor(file));
        partial << "{\"OptionFX\": 0, \"Option";
    }
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetInt("OptionFX", -1), 1);

    // A write that cannot complete reports it and leaves the file as it was.
    fs::remove(AtomicFile::TempPathFor(file));
    // A directory under the temporary file's name keeps that file from being created, which makes
    // the write fail without touching access rights.
    fs::create_directory(AtomicFile::TempPathFor(file));
    LogCapture log;
    Prefs::SetInt("OptionFX", 0);
    EXPECT_FALSE(log.Messages(LogLevel::Error).empty());
    // Opened again to see what the file holds, since the refused value might still be in memory.
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetInt("OptionFX", -1), 1);
}

TEST_F(StorageTest, ACorruptStoreStartsEmptyAndSaysSo) {
    // The unnamed stream is destroyed at the end of the statement, so the text is on disk before
    // Open reads it.
    std::ofstream(dir / "prefs.json") << "not json";
    LogCapture log;
    Prefs::Open(dir / "prefs.json");
    EXPECT_FALSE(Prefs::HasKey("OptionFX"));
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
}

TEST_F(StorageTest, DeviceIdentifierIsKeptInTheProfile) {
    std::string first = Device::UniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    // Forgets the identifier held in memory, so the next call has to fetch it from the profile.
    Device::Reset();
    EXPECT_EQ(Device::UniqueIdentifier(), first);
    std::ofstream(dir / "device_id") << "tampered";
    Device::Reset();
    // Contents that are no valid identifier are not handed on; a different one is returned in
    // their place.
    EXPECT_NE(Device::UniqueIdentifier(), first);
}

}  // namespace

namespace {

TEST(AssetFileTest, ResourcePathsStayInsideTheAssetsFolder) {
    Application::SetAssetsPath("/srv/assets");
    EXPECT_EQ(Application::AssetFile("Sound/BGM_LOBBY", ".ogg"),
              std::filesystem::path("/srv/assets/Sound/BGM_LOBBY.ogg"));
    // Absolute paths and steps to a parent folder are refused. \"Sound/../../x\" goes down first
    // and then climbs out, and even \"UI/Prefab/..\", which resolves to a folder inside, is not
    // accepted.
    for (const char* bad : {"", "/etc/passwd", "../secret", "Sound/../../x", "UI/Prefab/.."}) {
        EXPECT_FALSE(Application::AssetFile(bad, ".json")) << bad;
    }
    Application::SetAssetsPath("");
}

}  // namespace
