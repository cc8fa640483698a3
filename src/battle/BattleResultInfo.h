#pragma once

#include <cstdint>

// One battle result as a client reported it; both UIDs are -1 for a draw.
struct BattleResultInfo {
    int32_t m_nWinUID = -1;
    int32_t m_nLoseUID = -1;

    bool operator==(const BattleResultInfo&) const = default;
};
