#include "battle/SkillValueParse.h"

#include "frame/GameDefine.h"
#include "platform/engine/Log.h"

void SkillValueParse::Parse(int32_t nSkillValue) {
    m_nCardID = nSkillValue / 100;
    m_nSkillID = nSkillValue / 10;
    m_nGrade = m_nSkillID - m_nCardID * 10;
    m_nIndex = nSkillValue - m_nSkillID * 10;

    // The normal attack's card row is an action card whatever its ID says.
    if (IsNormalAttack()) {
        m_eCardType = CARD_TYPE::ACTION;
        m_ePacketIndexType = PACKET_INDEX_TYPE::NORMAL_ATTACK;
        return;
    }
    const int32_t digit = m_nCardID / 10000 - 1;
    m_eCardType = (digit >= ToInt(CARD_TYPE::STAT) && digit <= ToInt(CARD_TYPE::ACTION))
                      ? static_cast<CARD_TYPE>(digit)
                      : CARD_TYPE::NONE;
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
