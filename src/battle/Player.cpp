#include "battle/Player.h"

#include <algorithm>

#include "battle/BattleManager.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/engine/Log.h"

void Player::Init(PLAYER_TYPE eType) {
    m_ePlayerType = eType;
    m_listCardHave.assign(GameDefine::m_nCardSlotSettingCount, BattleCardInfo{});
    m_listShop.assign(GameDefine::m_nBattleCardCount, BattleCardInfo{});
    m_listInven.assign(GameDefine::m_nBattleCardCount, BattleCardInfo{});
    m_dicPacketIndexSend.fill(0);
    m_dicPacketIndexReceive.fill(0);
}

void Player::Reset(const ProtoBattleUser& user) {
    m_nUID = user.nuid();
    m_nCharID = user.ncharid();
    m_nCharLevel = user.ncharlevel();
    m_strNickName = user.strnickname();
    m_nRating = std::max(0, user.nrating());

    const int deckSize = static_cast<int>(m_listCardHave.size());
    if (deckSize != GameDefine::m_nCardSlotSettingCount || user.listcardid_size() != deckSize ||
        user.listcardlevel_size() != deckSize) {
        Log::Error("카드 셋팅 갯수 에러!!!");
    }
    for (int i = 0; i < deckSize; ++i) {
        BattleCardInfo& place = m_listCardHave[i];
        place.Reset();
        if (i < user.listcardid_size()) {
            place.m_nCardID = user.listcardid(i);
        }
        if (i < user.listcardlevel_size()) {
            place.m_nLevel = user.listcardlevel(i);
        }
    }

    for (BattleCardInfo& place : m_listShop) {
        place.Reset();
    }
    for (BattleCardInfo& place : m_listInven) {
        place.Reset();
    }
    // The indexes come from the other client: one outside the deck leaves its place empty rather
    // than reading past the deck.
    for (int i = 0; i < static_cast<int>(m_listShop.size()); ++i) {
        const int deckIndex = i < user.listshoprandomindex_size() ? user.listshoprandomindex(i) : -1;
        if (deckIndex < 0 || deckIndex >= deckSize) {
            Log::Error(UtilityClass::StrFormat(
                "ProtoBattleUser of fighter {0}: shop place {1} has no deck card (index {2}); it stays empty",
                m_nUID, i, deckIndex));
            continue;
        }
        m_listShop[i].m_nCardID = m_listCardHave[deckIndex].m_nCardID;
        m_listShop[i].m_nLevel = m_listCardHave[deckIndex].m_nLevel;
        m_listShop[i].m_nGrade = 1;
    }

    m_cBuff.Reset();
    m_dicPacketIndexSend.fill(0);
    m_dicPacketIndexReceive.fill(0);
    m_nSP = GameDefine::m_nStartSP;
    m_nSPUp = GameDefine::m_nStartSPUP;
}

bool Player::IsStun() const {
    return m_cBuff.GetBuffInfo(SKILL_TYPE::ACTION_STUN) != nullptr;
}

int32_t Player::GetCardHaveLevel(int32_t nCardID) const {
    if (nCardID == GameDefine::m_nNormalAttackCardID) {
        return 1;
    }
    for (const BattleCardInfo& place : m_listCardHave) {
        if (place.m_nCardID == nCardID) {
            return place.m_nLevel;
        }
    }
    Log::Error(UtilityClass::StrFormat("배틀 카드 레벨 얻는게 잘못됐음 CardID: {0}", nCardID));
    return 1;
}

bool Player::CheckShopClear() const {
    return std::all_of(m_listShop.begin(), m_listShop.end(),
                       [](const BattleCardInfo& p) { return p.IsEmpty(); });
}

bool Player::CheckBuyShop(int32_t nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int32_t>(m_listShop.size())) {
        return false;
    }
    const int32_t cardID = m_listShop[nIndex].m_nCardID;
    return std::any_of(m_listInven.begin(), m_listInven.end(), [cardID](const BattleCardInfo& p) {
        return p.IsEmpty() || (p.m_nCardID == cardID && p.m_nGrade == 1);
    });
}

size_t Player::Kind(PACKET_INDEX_TYPE eType) {
    return static_cast<size_t>(ToInt(eType));
}

int32_t Player::GetPacketIndexSend(PACKET_INDEX_TYPE eType) const {
    return m_dicPacketIndexSend.at(Kind(eType));
}

int32_t Player::GetPacketIndexReceive(PACKET_INDEX_TYPE eType) const {
    return m_dicPacketIndexReceive.at(Kind(eType));
}

void Player::SetPacketIndexReceive(PACKET_INDEX_TYPE eType, int32_t nIndex) {
    m_dicPacketIndexReceive.at(Kind(eType)) = nIndex;
    if (m_dicPacketIndexSend.at(Kind(eType)) < nIndex) {
        m_dicPacketIndexSend.at(Kind(eType)) = nIndex;
    }
}

bool Player::ActsOnReceive() const {
    return m_ePlayerType == PLAYER_TYPE::ENEMY || BattleManager::Instance().GetReJoin();
}

void Player::ResetShopReceive(const ProtoResetShop& msg) {
    if (!ActsOnReceive()) {
        return;
    }
    if (msg.listcardid_size() != static_cast<int>(m_listShop.size())) {
        Log::Error(UtilityClass::StrFormat("ProtoResetShop of fighter {0} has {1} cards for {2} shop places",
                                           m_nUID, msg.listcardid_size(), m_listShop.size()));
    }
    if (!CheckShopClear()) {
        m_nSP -= GameDefine::m_nResetShopSP;
    }
    for (int i = 0; i < static_cast<int>(m_listShop.size()); ++i) {
        BattleCardInfo& place = m_listShop[i];
        place.Reset();
        if (i < msg.listcardid_size()) {
            place.m_nCardID = msg.listcardid(i);
            place.m_nLevel = GetCardHaveLevel(place.m_nCardID);
        }
    }
}

void Player::BuyShopReceive(const ProtoBuyShop& msg) {
    if (!ActsOnReceive()) {
        return;
    }
    OnClickCardItem(BATTLE_CARD_UI_TYPE::SHOP, msg.nindex());
}

void Player::OnClickCardItem(BATTLE_CARD_UI_TYPE eType, int32_t nIndex) {
    if (BattleManager::Instance().GetBattleState() == BATTLE_STATE::BATTLE_END) {
        return;
    }
    if (eType == BATTLE_CARD_UI_TYPE::SHOP) {
        BuyShop(nIndex);
        return;
    }
    if (eType == BATTLE_CARD_UI_TYPE::INVEN && nIndex >= 0 &&
        nIndex < static_cast<int32_t>(m_listInven.size())) {
        m_listInven[nIndex].Reset();
    }
}

void Player::BuyShop(int32_t nIndex) {
    const bool inShop = nIndex >= 0 && nIndex < static_cast<int32_t>(m_listShop.size());
    const BattleCardInfo card = inShop ? m_listShop[nIndex] : BattleCardInfo{};
    const bool canBuy = CheckBuyShop(nIndex);
    if (card.IsEmpty() || m_nSP < GameDefine::m_nBuyShopSP || !canBuy) {
        Log::Error(UtilityClass::StrFormat("상점 구매 동기화 오류 SP: {0}, CheckBuyShop: {1}, Card ID: {2}",
                                           m_nSP, canBuy, card.m_nCardID));
        return;
    }
    m_nSP -= GameDefine::m_nBuyShopSP;

    auto sameAt = [&](int32_t grade) {
        return [&card, grade](const BattleCardInfo& p) {
            return p.m_nCardID == card.m_nCardID && p.m_nGrade == grade;
        };
    };
    auto first = std::find_if(m_listInven.begin(), m_listInven.end(), sameAt(1));
    if (first == m_listInven.end()) {
        // CheckBuyShop guarantees an empty place here.
        auto empty = std::find_if(m_listInven.begin(), m_listInven.end(),
                                  [](const BattleCardInfo& p) { return p.IsEmpty(); });
        *empty = card;
        empty->m_nGrade = 1;
    } else {
        first->m_nGrade = 2;
        for (auto it = m_listInven.begin(); it != m_listInven.end(); ++it) {
            if (it != first && sameAt(2)(*it)) {
                it->m_nGrade = 3;
                first->Reset();
                break;
            }
        }
    }
    m_listShop[nIndex].Reset();
}
