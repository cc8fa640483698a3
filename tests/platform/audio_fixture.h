#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "EngineFixture.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Application.h"

// A headless sound output over an assets folder of the test's own, filled with copies of shipped
// clips under the names a case needs (a long tune copied under an effect's name keeps that effect
// audible for the whole case).
class AudioFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Application::SetHeadless(true);
        m_shipped = Application::assetsPath();
        m_dir = std::filesystem::temp_directory_path() /
                ("sparkduel-audio-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir / "Sound" / "Effect");
        Application::SetAssetsPath(m_dir);
        ASSERT_TRUE(Audio::Instance().isOpen());
        Audio::Instance().StopMusic();
        Audio::Instance().StopAllEffects();
    }
    void TearDown() override {
        Audio::Instance().StopMusic();
        Audio::Instance().StopAllEffects();
        Application::SetAssetsPath({});
        std::filesystem::remove_all(m_dir);
        EngineFixture::TearDown();
    }

    // `path` (under assets, no extension) becomes a copy of the shipped clip `shipped`.
    void AddClip(const std::string& path, const std::string& shipped) {
        const auto from = m_shipped / (shipped + Audio::kClipExtension);
        ASSERT_TRUE(std::filesystem::exists(from)) << from << " is not in the build's assets";
        std::filesystem::copy_file(from, m_dir / (path + Audio::kClipExtension),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void AddFile(const std::string& path, const std::string& bytes) {
        std::ofstream(m_dir / (path + Audio::kClipExtension), std::ios::binary) << bytes;
    }

    // Waits in real time, as the mixer plays in real time; false when `seconds` passed first.
    static bool WaitFor(const std::function<bool()>& done, double seconds = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::filesystem::path m_shipped;
    std::filesystem::path m_dir;
};
