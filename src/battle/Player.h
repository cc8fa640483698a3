#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/BattleCardInfo.h"
#include "battle/Buff.h"
#include "frame/GameEnums.h"

// One of the two fighters of a battle; both clients hold both and keep them equal by applying
// the same battle messages.
//
// Entry point for the battle rules: this holds the identity, deck, shop, inventory, SP and packet
// counters that the messages change. The stats, the character, the action states, the local
// player's taps (screen refresh and sending) and the requests are filled in by the battle rules.
class Player {
public:
    void Init(PLAYER_TYPE eType);
    // Battle load from the fighter's battle data.
    void Reset(const ProtoBattleUser& user);

    int32_t GetUID() const { return m_nUID; }
    PLAYER_TYPE GetPlayerType() const { return m_ePlayerType; }
    int32_t GetCharID() const { return m_nCharID; }
    const std::string& GetNickName() const { return m_strNickName; }
    int32_t GetRating() const { return m_nRating; }
    int32_t GetSP() const { return m_nSP; }
    void SetSP(int32_t nSP) { m_nSP = nSP; }
    int32_t GetSPUp() const { return m_nSPUp; }
    void SetSPUp(int32_t nSPUp) { m_nSPUp = nSPUp; }
    Buff& GetBuff() { return m_cBuff; }
    bool IsStun() const;

    const std::vector<BattleCardInfo>& GetShop() const { return m_listShop; }
    const std::vector<BattleCardInfo>& GetInven() const { return m_listInven; }
    int32_t GetCardHaveLevel(int32_t nCardID) const;
    bool CheckShopClear() const;
    bool CheckBuyShop(int32_t nIndex) const;

    int32_t GetPacketIndexSend(PACKET_INDEX_TYPE eType) const;
    int32_t GetPacketIndexReceive(PACKET_INDEX_TYPE eType) const;
    void SetPacketIndexReceive(PACKET_INDEX_TYPE eType, int32_t nIndex);

    // The other client's shop changes; they act on the opponent, or on either fighter while a
    // rejoin replays the room's past messages.
    void ResetShopReceive(const ProtoResetShop& msg);
    void BuyShopReceive(const ProtoBuyShop& msg);
    // SHOP buys that place, INVEN plays (empties) that inventory place.
    void OnClickCardItem(BATTLE_CARD_UI_TYPE eType, int32_t nIndex);

private:
    bool ActsOnReceive() const;
    void BuyShop(int32_t nIndex);
    static size_t Kind(PACKET_INDEX_TYPE eType);

    int32_t m_nUID = -1;
    PLAYER_TYPE m_ePlayerType = PLAYER_TYPE::NONE;
    int32_t m_nCharID = 0;
    int32_t m_nCharLevel = 0;
    std::string m_strNickName;
    int32_t m_nRating = 0;
    std::vector<BattleCardInfo> m_listCardHave;
    std::vector<BattleCardInfo> m_listInven;
    std::vector<BattleCardInfo> m_listShop;
    Buff m_cBuff;
    std::array<int32_t, static_cast<size_t>(PACKET_INDEX_TYPE::MAX)> m_dicPacketIndexSend{};
    std::array<int32_t, static_cast<size_t>(PACKET_INDEX_TYPE::MAX)> m_dicPacketIndexReceive{};
    int32_t m_nSPUp = 0;
    int32_t m_nSP = 0;
};
