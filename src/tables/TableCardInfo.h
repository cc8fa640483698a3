#pragma once

#include <cstdint>
#include <string>

#include "frame/GameEnums.h"

// One card of the card table.
struct TableCardInfo {
    int32_t m_nID = 0;
    CARD_TYPE m_eCardType = CARD_TYPE::STAT;
    ACTION_STATE m_eActionState = ACTION_STATE::IDLE;
    RARITY_TYPE m_eRarity = RARITY_TYPE::COMMON;
    std::string m_strIcon;
};
