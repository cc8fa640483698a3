#pragma once

#include <cstdint>

#include "frame/GameEnums.h"

class Player;

// One active buff or debuff of a fighter.
//
// Entry point for the battle rules: they add the buff type and turns from the skill row and the
// attached effect.
struct BuffInfo {
    Player* m_cActor = nullptr;
    int32_t m_nSkillID = 0;
    SKILL_TYPE m_eSkillType = SKILL_TYPE::NONE;
    float m_fValue = 0.0f;
};
