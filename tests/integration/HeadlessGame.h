#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameProcess.h"

// One headless game on a fresh profile for each test.
class HeadlessGame : public FreshProfile {
protected:
    // Arguments after the profile, for every game this fixture starts.
    virtual std::vector<std::string> ExtraArguments() const { return {}; }

    void SetUp() override {
        FreshProfile::SetUp();
        m_game = std::make_unique<GameProcess>(profile, ExtraArguments());
    }
    void TearDown() override {
        // The game must have quit before its profile goes.
        m_game.reset();
        FreshProfile::TearDown();
    }

    nlohmann::json Ask(const std::string& line) { return m_game->Ask(line); }
    int ExitStatus() { return m_game->ExitStatus(); }

private:
    std::unique_ptr<GameProcess> m_game;
};
