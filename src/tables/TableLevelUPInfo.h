#pragma once

#include <cstdint>

// The cost of raising an item of one rarity from one stored level to the next.
struct TableLevelUPInfo {
    int32_t m_nLevel = 0;
    int32_t m_nQuantity = 0;
    // Negative: the step has no price.
    int32_t m_nPrice = 0;
};
