#pragma once

#include <cstdint>

#include "tables/TableRewardInfo.h"

// The player whose state the lobby's screens show when they are reviewed on their own
// (sparkduel --show): a few weeks into the game, rating in class 6, currencies with a golden key on
// its way, characters and cards owned at different levels or still locked, pieces towards the next
// levels and a deck of their own. Nothing is saved.
class LobbySample {
public:
    // An owned card with the pieces and gold for its next level.
    static constexpr int32_t kLevelUpCardID = 20001;
    // A card not owned yet, with some of the pieces that unlock it.
    static constexpr int32_t kMissingCardID = 12001;

    // The result of that card's level-up.
    static TableRewardInfo LevelUpReward();

    // Fills UserManager with the sample player once, unless a player has signed in.
    static void SignIn();
};
