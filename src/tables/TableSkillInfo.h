#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frame/GameEnums.h"

// One effect row of a skill; the rows sharing an id form that skill, in table order.
struct TableSkillInfo {
    int32_t m_nID = 0;
    SKILL_TYPE m_eSkillType = SKILL_TYPE::NONE;
    BUFF_TYPE m_eBuffType = BUFF_TYPE::BUFF;
    TARGET_TYPE m_eTargetType = TARGET_TYPE::MY;
    int32_t m_nRate = 0;
    float m_fValue1 = 0.0f;
    float m_fValueUp1 = 0.0f;
    int32_t m_nTurn = 0;
    float m_fCameraShake = 0.0f;
    SKILL_TEXT_TYPE m_eTextType = SKILL_TEXT_TYPE::VALUE;
    SKILL_TEXT_TYPE m_eTextTypeDamage = SKILL_TEXT_TYPE::VALUE;
    std::optional<std::string> m_strEffectName;
    std::optional<std::string> m_strBuffIcon;
};
