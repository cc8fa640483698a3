#pragma once

#include <cstdint>

#include "frame/GameEnums.h"

// Unpacks a card use: card ID × 100 + grade × 10 + index.
//
// Entry point for the battle rules: they add the card's table row and its skill rows; until then
// the card type comes from the card ID's ten-thousands digit, which the ID scheme fixes.
class SkillValueParse {
public:
    int32_t m_nCardID = 0;
    int32_t m_nSkillID = 0;
    int32_t m_nGrade = 0;
    int32_t m_nIndex = 0;
    PACKET_INDEX_TYPE m_ePacketIndexType = PACKET_INDEX_TYPE::NONE;
    CARD_TYPE m_eCardType = CARD_TYPE::NONE;

    void Parse(int32_t nSkillValue);
    bool IsNormalAttack() const;
};
