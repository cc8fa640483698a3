/*
 * Rolls an amount from an entry's range and formats that range; a rolled entry, whose ends are
 * equal, prints one number.
 */
#include "tables/TableRewardInfo.h"

#include "frame/UtilityClass.h"
#include "platform/engine/RandomSource.h"

int32_t TableRewardInfo::m_nRandomMinMax(RandomSource& random) const {
    return random.RangeInclusive(m_nMin, m_nMax);
}

std::string TableRewardInfo::m_strMinMax() const {
    if (m_nMin == m_nMax) {
        return std::to_string(m_nMin);
    }
    return UtilityClass::StrFormat("{0}~{1}", m_nMin, m_nMax);
}
