/*
 * Builds a buff entry, taking its kind and turn count from the skill row and keeping the defaults
 * when no row matches.
 */
#include "battle/BuffInfo.h"

#include "tables/TableManager.h"

BuffInfo::BuffInfo(const TableManager& tables, Player* actor, int32_t nSkillID, SKILL_TYPE eSkillType,
                   float fValue)
    : m_cActor(actor), m_nSkillID(nSkillID), m_eSkillType(eSkillType), m_fValue(fValue) {
    if (const TableSkillInfo* row = tables.GetSkillInfo(nSkillID, eSkillType)) {
        m_eBuffType = row->m_eBuffType;
        m_nTurn = row->m_nTurn;
    }
}
