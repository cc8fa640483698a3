/*
 * Turns the levels of the user's collection into four bonus stats that are looked up by kind.
 */
#include "account/UserStatCollection.h"

#include "account/UserManager.h"
#include "economy/BattleFighter.h"
#include "tables/TableManager.h"

void UserStatCollection::Reset() {
    const BattleFighter::CollectionBonus bonus =
        BattleFighter::BonusOf(UserManager::Instance().MakeFighterRecord(), TableManager::Instance());
    // The bonus values carry no names: bonus[0] becomes ATTACK and bonus[3] HP. This list must
    // match the order and length of CollectionBonus.
    const STAT_TYPE order[] = {STAT_TYPE::ATTACK, STAT_TYPE::SPEED, STAT_TYPE::DEFENSE, STAT_TYPE::HP};
    for (size_t i = 0; i < bonus.size(); ++i) {
        SetStat(order[i], bonus[i]);
    }
}

void UserStatCollection::SetStat(STAT_TYPE eType, float fValue) {
    m_dicStat.GetOrInsert(eType) = fValue;
}

float UserStatCollection::GetStat(STAT_TYPE eType) const {
    const ObscuredFloat* value = m_dicStat.Find(eType);
    return value != nullptr ? value->Get() : 0.0f;
}
