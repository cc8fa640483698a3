#pragma once

#include <cstdint>

#include "tables/TableRewardInfo.h"

// The player whose state the lobby's screens show when they are reviewed on their own
// (sparkduel --show): a few weeks into the game, with owned and missing cards, pieces towards the
// next levels, gold and a deck of their own.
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
