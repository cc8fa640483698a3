#pragma once

#include "frame/EnumComparer.h"
#include "frame/GameEnums.h"
#include "platform/anticheat/ObscuredValue.h"
#include "tables/OrderedMap.h"

// The bonus stats earned by the collection: attack from the characters' levels, speed, defence
// and HP from the levels of the stat, buff and action cards.
class UserStatCollection {
public:
    using StatMap = OrderedMap<STAT_TYPE, ObscuredFloat, STAT_TYPE_Comparer, STAT_TYPE_Comparer>;

    // Recomputes the bonus from the stored levels of the user's collection.
    void Reset();
    void SetStat(STAT_TYPE eType, float fValue);
    // 0 for a stat without a bonus.
    float GetStat(STAT_TYPE eType) const;
    // ATTACK, SPEED, DEFENSE, HP in this order.
    const StatMap& GetDicStat() const { return m_dicStat; }

private:
    StatMap m_dicStat;
};
