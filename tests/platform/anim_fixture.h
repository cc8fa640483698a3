#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "EngineFixture.h"
#include "platform/anim/TweenManager.h"
#include "platform/engine/LogCapture.h"
#include "platform/render/Graphic.h"

// A painted rectangle that draws nothing: enough to carry a colour for the animation tests.
class Swatch : public Graphic {
public:
    void Draw(Renderer&, const DrawArea&) override {}
};

// A clean scene with its own assets folder for controller files, and no tweens left over.
class AnimFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        TweenManager::Instance().KillAll();
        static std::atomic<int> counter{0};
        m_savedAssets = Application::assetsPath();
        m_assets = std::filesystem::temp_directory_path() /
                   ("sparkduel-anim-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_assets / "Anim");
        Application::SetAssetsPath(m_assets);
    }
    void TearDown() override {
        TweenManager::Instance().KillAll();
        EngineFixture::TearDown();
        Application::SetAssetsPath(m_savedAssets);
        std::filesystem::remove_all(m_assets);
    }

    void WriteController(const std::string& name, const std::string& text) {
        std::ofstream(m_assets / "Anim" / (name + ".json")) << text;
    }

    LogCapture log;

private:
    std::filesystem::path m_assets;
    std::filesystem::path m_savedAssets;
};
