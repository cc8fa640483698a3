/*
 * Works out a fighter's starting numbers from the character table and the bonus list, and keeps
 * the stats in one array indexed by their enum value. Reset fills that array through SetStat and
 * then reads the finished HP back.
 */
#include "battle/Stat.h"

#include <algorithm>

#include "tables/TableManager.h"

void Stat::Reset(const TableManager& tables, int32_t nCharID, int32_t nLevel,
                 const std::vector<float>& listStatCollection) {
    const TableCharInfo* info = tables.GetChar(nCharID);
    for (int32_t i = 0; i < ToInt(STAT_TYPE::MAX); ++i) {
        const auto eType = static_cast<STAT_TYPE>(i);
        float value = 0.0f;
        if (info != nullptr) {
            // A stat missing from either map counts as 0. The level is held to at least 1, so
            // level 1 gives the base alone and level 7 adds the growth six times.
            const float* base = info->m_dicTableStatInfo.Find(eType);
            const float* growth = info->m_dicTableStatInfoLevelUp.Find(eType);
            value = (base ? *base : 0.0f) +
                    (growth ? *growth : 0.0f) * static_cast<float>(std::max(1, nLevel) - 1);
        }
        if (static_cast<size_t>(i) < listStatCollection.size()) {
            value += listStatCollection[static_cast<size_t>(i)];
        }
        SetStat(eType, value);
    }
    m_fSpeedGauge = 0.0f;
    // Has to follow the loop, so that full HP includes the growth and the bonus.
    m_fHPCur = GetStat(STAT_TYPE::HP);
    m_fShield = 0.0f;
}

void Stat::SetStat(STAT_TYPE eType, float fValue) {
    // MAX is also the array's length, so as an index it would land one past the end.
    if (eType == STAT_TYPE::NONE || eType == STAT_TYPE::MAX) {
        return;
    }
    m_dicStat[static_cast<size_t>(ToInt(eType))] = fValue;
}

float Stat::GetStat(STAT_TYPE eType) const {
    if (eType == STAT_TYPE::NONE || eType == STAT_TYPE::MAX) {
        return 0.0f;
    }
    return m_dicStat[static_cast<size_t>(ToInt(eType))];
}
