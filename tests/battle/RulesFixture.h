#pragma once

#include "net/BattleFixture.h"

// The battle between this client and the other one with its per-frame tick running: gauges fill,
// action states advance, steps and the clock go out.
class RulesFixture : public BattleFixture {
protected:
    void Frame() override {
        BattleFixture::Frame();
        battle.OnUpdate();
    }
    // Frames for `seconds` of game time.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrameTime); ++i) {
            Frame();
        }
    }
};
