#include "battle/SkillValueParse.h"

#include "battle/Player.h"
#include "frame/GameDefine.h"
#include "platform/engine/Log.h"
#include "tables/TableManager.h"

void SkillValueParse::Parse(int32_t nSkillValue) {
    m_nCardID = nSkillValue / 100;
    m_nSkillID = nSkillValue / 10;
    m_nGrade = m_nSkillID - m_nCardID * 10;
    m_nIndex = nSkillValue - m_nSkillID * 10;

    const TableManager& tables = TableManager::Instance();
    m_cTableCardInfo = tables.GetCard(m_nCardID);
    m_eCardType = m_cTableCardInfo != nullptr ? m_cTableCardInfo->m_eCardType : CARD_TYPE::NONE;
    m_listTableSkillInfo = m_cTableCardInfo != nullptr ? tables.GetSkillList(m_nCardID, m_nGrade) : nullptr;

    if (IsNormalAttack()) {
        m_ePacketIndexType = PACKET_INDEX_TYPE::NORMAL_ATTACK;
        return;
    }
    switch (m_eCardType) {
        case CARD_TYPE::STAT:
            m_ePacketIndexType = PACKET_INDEX_TYPE::STAT;
            break;
        case CARD_TYPE::BUFF:
            m_ePacketIndexType = PACKET_INDEX_TYPE::BUFF;
            break;
        case CARD_TYPE::ACTION:
            m_ePacketIndexType = PACKET_INDEX_TYPE::ACTION;
            break;
        default:
            Log::Error("스킬파서 카드사용카운트 에러!!");
            break;
    }
}

bool SkillValueParse::IsNormalAttack() const {
    return m_nCardID == GameDefine::m_nNormalAttackCardID;
}

float SkillValueParse::GetSkillValue(const Player& user, size_t nRowIndex) const {
    const TableSkillInfo& row = GetSkillRow(nRowIndex);
    return row.m_fValue1 + row.m_fValueUp1 * static_cast<float>(user.GetCardHaveLevel(m_nCardID) - 1);
}
