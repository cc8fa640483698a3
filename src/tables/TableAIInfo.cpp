/*
 * Turns a row's level bounds into one random number of extra levels, taking its randomness from
 * the caller.
 */
#include "tables/TableAIInfo.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/RandomSource.h"

int32_t TableAIInfo::GetAddLevelRandom(RandomSource& random) const {
    if (m_nAddLevelMax < m_nAddLevelMin) {
        Log::Error("AICard 레벨 셋팅 에러 AICard ID: " + std::to_string(m_nID));
    }
    // Equal ends return without a draw, so `random` does not advance.
    if (m_nAddLevelMin == m_nAddLevelMax) {
        return m_nAddLevelMin;
    }
    return random.RangeInclusive(std::min(m_nAddLevelMin, m_nAddLevelMax),
                                 std::max(m_nAddLevelMin, m_nAddLevelMax));
}
