#pragma once

#include <cstdint>
#include <vector>

#include "frame/GameEnums.h"
#include "tables/TableSkillInfo.h"

class Player;
class TableManager;
struct TableCardInfo;

// Unpacks a card use: card ID × 100 + grade × 10 + index, and finds the card's row and the
// skill rows of the card at that grade.
class SkillValueParse {
public:
    int32_t m_nCardID = 0;
    int32_t m_nSkillID = 0;
    int32_t m_nGrade = 0;
    int32_t m_nIndex = 0;
    PACKET_INDEX_TYPE m_ePacketIndexType = PACKET_INDEX_TYPE::NONE;
    // NONE when the card is not in the card table.
    CARD_TYPE m_eCardType = CARD_TYPE::NONE;
    const TableCardInfo* m_cTableCardInfo = nullptr;
    // Empty when the card has no skill set at that grade.
    const std::vector<TableSkillInfo>* m_listTableSkillInfo = nullptr;

    void Parse(const TableManager& tables, int32_t nSkillValue);
    // The sequence kind of a card type; NONE for a type that is none of the three.
    static PACKET_INDEX_TYPE GetPacketIndexType(CARD_TYPE eType);
    bool IsNormalAttack() const;
    size_t GetSkillCount() const {
        return m_listTableSkillInfo != nullptr ? m_listTableSkillInfo->size() : 0;
    }
    const TableSkillInfo& GetSkillRow(size_t nRowIndex) const { return (*m_listTableSkillInfo)[nRowIndex]; }
    // The row's value at the level the user has the card at.
    float GetSkillValue(const Player& user, size_t nRowIndex) const;
};
