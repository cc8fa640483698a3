#include "battle/Buff.h"

void Buff::Reset() {
    m_listBuffInfo.clear();
}

void Buff::AddBuff(Player* actor, int32_t nSkillID, SKILL_TYPE eType, float fValue) {
    m_listBuffInfo.push_back(BuffInfo{actor, nSkillID, eType, fValue});
}

const BuffInfo* Buff::GetBuffInfo(SKILL_TYPE eType) const {
    for (const BuffInfo& info : m_listBuffInfo) {
        if (info.m_eSkillType == eType) {
            return &info;
        }
    }
    return nullptr;
}
