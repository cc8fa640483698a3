#pragma once

#include <cstdint>
#include <vector>

// One deck of the computer opponent.
struct TableAICardInfo {
    int32_t m_nID = 0;
    // Card ids of columns c1 to c8 in order, each id once.
    std::vector<int32_t> m_listCardID;
};
