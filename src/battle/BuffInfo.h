#pragma once

#include <cstdint>

#include "frame/GameEnums.h"
#include "platform/anticheat/ObscuredValue.h"

class Player;
class TableManager;

// One active buff or debuff of a fighter: what laid it, its effect and size, and its turns left.
class BuffInfo {
public:
    BuffInfo() = default;
    // Takes the buff type and turn count from the skill row (skill set, type).
    BuffInfo(const TableManager& tables, Player* actor, int32_t nSkillID, SKILL_TYPE eSkillType,
             float fValue);

    Player* m_cActor = nullptr;
    int32_t m_nSkillID = 0;
    SKILL_TYPE m_eSkillType = SKILL_TYPE::NONE;
    BUFF_TYPE m_eBuffType = BUFF_TYPE::NONE;
    ObscuredFloat m_fValue;
    ObscuredInt m_nTurn;
};
