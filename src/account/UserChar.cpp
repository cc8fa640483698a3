/*
 * Builds a character from its table row and refreshes its stats when its level is set.
 */
#include "account/UserChar.h"

#include "tables/TableManager.h"

UserChar::UserChar(const TableCharInfo& info, int32_t nLevel, int64_t nQuantity)
    : UserCollectionItem(info.m_nID, info.m_eRarity, "nLevel > GameDefine.m_nCharMaxLevel"),
      m_cTableCharInfo(info) {
    // Set in the body, once m_cStat exists.
    m_nLevel = nLevel;
    m_nQuantity = nQuantity;
}

void UserChar::OnLevelSet() {
    m_cStat.Reset(TableManager::Instance(), GetID(), m_nLevel, {});
}
