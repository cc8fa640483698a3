#pragma once

#include <cstdint>
#include <string>

#include "frame/GameEnums.h"

class RandomSource;

// One reward entry. Parsed entries give an amount range; in a rolled entry m_nMin and m_nMax both
// hold the rolled amount, which callers read from m_nMax.
struct TableRewardInfo {
    REWARD_TYPE m_eRewardType = REWARD_TYPE::CHAR_PUZZLE_ID;
    // Character id, card id or rarity, by type; 0 for gold and crystals.
    int32_t m_nValue = 0;
    int32_t m_nMin = 0;
    int32_t m_nMax = 0;
    // PUZZLE_RARITY_RANDOM only: the chance, in per cent, of this entry within the random group.
    int32_t m_nRate = 0;

    // A fresh uniform draw from `random`, from m_nMin to m_nMax, both included.
    int32_t m_nRandomMinMax(RandomSource& random) const;
    // "min" when both ends are equal, else "min~max".
    std::string m_strMinMax() const;
};
