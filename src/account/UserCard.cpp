/*
 * Builds a card, setting the level first because the quantity rule reads it.
 */
#include "account/UserCard.h"

UserCard::UserCard(const TableCardInfo& info, int32_t nLevel, int64_t nQuantity)
    : UserCollectionItem(info.m_nID, info.m_eRarity, "nLevel > GameDefine.m_nCardMaxLevel"),
      m_cTableCardInfo(info) {
    m_nLevel = nLevel;
    m_nQuantity = nQuantity;
}
