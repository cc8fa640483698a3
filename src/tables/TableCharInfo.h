#pragma once

#include <cstdint>
#include <string>

#include "frame/EnumComparer.h"
#include "frame/GameEnums.h"
#include "tables/OrderedMap.h"
#include "tables/SkillTimeInfo.h"

// One character of the character table.
struct TableCharInfo {
    using SkillTimeMap =
        OrderedMap<ACTION_STATE, SkillTimeInfo, ACTION_STATE_Comparer, ACTION_STATE_Comparer>;
    using StatMap = OrderedMap<STAT_TYPE, float, STAT_TYPE_Comparer, STAT_TYPE_Comparer>;

    int32_t m_nID = 0;
    RARITY_TYPE m_eRarity = RARITY_TYPE::COMMON;
    STAT_TYPE m_eStatType = STAT_TYPE::ATTACK;
    int32_t m_nPassiveSkillID = 0;
    // SKILL1, SKILL2, SKILL3 and BUFF.
    SkillTimeMap m_dicSkillTimeInfo;
    std::string m_strPrefab;
    std::string m_strIcon;
    SOUND_TYPE m_eSoundHit = SOUND_TYPE::NONE;
    // The six stats at level 1, and their increase per level above 1, in STAT_TYPE order.
    StatMap m_dicTableStatInfo;
    StatMap m_dicTableStatInfoLevelUp;
};
