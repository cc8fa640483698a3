/*
 * Splits the decimal digits of a card use into card, grade and index, then looks up the table rows
 * that belong to them. Parse fills all the fields in one pass, so the getters mean something only
 * after it has run.
 */
#include "battle/SkillValueParse.h"

#include "battle/Player.h"
#include "frame/GameDefine.h"
#include "platform/engine/Log.h"
#include "tables/TableManager.h"

void SkillValueParse::Parse(const TableManager& tables, int32_t nSkillValue) {
    // Integer division drops digits from the right. 3100121 gives card 31001 and skill 310012, so
    // the grade is 310012 - 310010 = 2 and the index is 3100121 - 3100120 = 1.
    m_nCardID = nSkillValue / 100;
    m_nSkillID = nSkillValue / 10;
    m_nGrade = m_nSkillID - m_nCardID * 10;
    m_nIndex = nSkillValue - m_nSkillID * 10;

    m_cTableCardInfo = tables.GetCard(m_nCardID);
    m_eCardType = m_cTableCardInfo != nullptr ? m_cTableCardInfo->m_eCardType : CARD_TYPE::NONE;
    m_listTableSkillInfo = m_cTableCardInfo != nullptr ? tables.GetSkillList(m_nCardID, m_nGrade) : nullptr;

    // Decided by card ID before the card type counts, so a normal attack cannot reach the error
    // below.
    if (IsNormalAttack()) {
        m_ePacketIndexType = PACKET_INDEX_TYPE::NORMAL_ATTACK;
        return;
    }
    m_ePacketIndexType = GetPacketIndexType(m_eCardType);
    if (m_ePacketIndexType == PACKET_INDEX_TYPE::NONE) {
        Log::Error("스킬파서 카드사용카운트 에러!!");
    }
}

PACKET_INDEX_TYPE SkillValueParse::GetPacketIndexType(CARD_TYPE eType) {
    switch (eType) {
        case CARD_TYPE::STAT:
            return PACKET_INDEX_TYPE::STAT;
        case CARD_TYPE::BUFF:
            return PACKET_INDEX_TYPE::BUFF;
        case CARD_TYPE::ACTION:
            return PACKET_INDEX_TYPE::ACTION;
        default:
            return PACKET_INDEX_TYPE::NONE;
    }
}

bool SkillValueParse::IsNormalAttack() const {
    return m_nCardID == GameDefine::m_nNormalAttackCardID;
}

float SkillValueParse::GetSkillValue(const Player& user, size_t nRowIndex) const {
    // The row index is not checked here and must be below GetSkillCount. Level 1 gives the base
    // value alone; level 3 adds the growth twice.
    const TableSkillInfo& row = GetSkillRow(nRowIndex);
    return row.m_fValue1 + row.m_fValueUp1 * static_cast<float>(user.GetCardHaveLevel(m_nCardID) - 1);
}
