#pragma once

#include <cstdint>
#include <vector>

#include "battle/BuffInfo.h"

// A fighter's active buffs and debuffs in order of arrival.
//
// Entry point for the battle rules: they add the turn processing, the removals and their end
// effects; this keeps the entries that dispatch reads (stun).
class Buff {
public:
    void Reset();
    void AddBuff(Player* actor, int32_t nSkillID, SKILL_TYPE eType, float fValue);
    // The first entry of that type, or nullptr.
    const BuffInfo* GetBuffInfo(SKILL_TYPE eType) const;

private:
    std::vector<BuffInfo> m_listBuffInfo;
};
