#pragma once

#include "battle/Player.h"

// Plays the local fighter the way a steady player taps the battle screen: buys what merges or
// fits, plays merged cards first, and rerolls a shop it cannot use. It thinks a few times a
// second of game time, through the same taps the battle screen makes.
class BattleBot {
public:
    static constexpr float kThinkTime = 0.25f;

    void Reset() { m_fThinkTimer = 0.0f; }
    void OnUpdate(Player& player, float fDelta);

private:
    // The inventory place to play, or -1.
    static int32_t ChoosePlay(const Player& player);
    // The shop place to buy, or -1.
    static int32_t ChooseBuy(const Player& player);

    float m_fThinkTimer = 0.0f;
};
