/*
 * Turns the levels above 1 of the owned characters and cards into four bonus stats, each a level
 * sum times a factor from GameDefine. The result is a snapshot: a level gained later counts once
 * Reset has run again.
 */
#include "account/UserStatCollection.h"

#include "account/UserManager.h"
#include "frame/GameDefine.h"

void UserStatCollection::Reset() {
    const UserManager& user = UserManager::Instance();
    int32_t charLevels = 0;
    for (const auto& [id, character] : user.GetUserCharDic()) {
        if (character->IsOwned()) {
            // Level 1 adds nothing: owned characters at levels 1, 3 and 5 add 0 + 2 + 4 = 6.
            charLevels += character->m_nLevel - 1;
        }
    }
    int32_t cardLevels[ToInt(CARD_TYPE::MAX)] = {};
    for (const auto& [id, card] : user.GetUserCardDic()) {
        const int32_t type = ToInt(card->m_cTableCardInfo.m_eCardType);
        if (card->IsOwned() && type >= 0 && type < ToInt(CARD_TYPE::MAX)) {
            cardLevels[type] += card->m_nLevel - 1;
        }
    }
    // GetDicStat promises its readers this order of stats, so keep the four calls in it.
    SetStat(STAT_TYPE::ATTACK, static_cast<float>(charLevels) * GameDefine::m_fStatCollectionAttack);
    SetStat(STAT_TYPE::SPEED,
            static_cast<float>(cardLevels[ToInt(CARD_TYPE::STAT)]) * GameDefine::m_fStatCollectionSpeed);
    SetStat(STAT_TYPE::DEFENSE,
            static_cast<float>(cardLevels[ToInt(CARD_TYPE::BUFF)]) * GameDefine::m_fStatCollectionDefense);
    SetStat(STAT_TYPE::HP,
            static_cast<float>(cardLevels[ToInt(CARD_TYPE::ACTION)]) * GameDefine::m_fStatCollectionHP);
}

void UserStatCollection::SetStat(STAT_TYPE eType, float fValue) {
    m_dicStat.GetOrInsert(eType) = fValue;
}

float UserStatCollection::GetStat(STAT_TYPE eType) const {
    const ObscuredFloat* value = m_dicStat.Find(eType);
    return value != nullptr ? value->Get() : 0.0f;
}
