#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/ActionState.h"
#include "battle/BattleCardInfo.h"
#include "battle/Buff.h"
#include "battle/Stat.h"
#include "frame/GameEnums.h"
#include "platform/anticheat/ObscuredValue.h"

class BattleCore;
class SkillValueParse;

// One of the two fighters of a battle; both clients hold both and keep them equal by applying
// the same battle messages. A fighter owns its stats, buffs and action states, its deck, shop and
// inventory, its SP, and the packet counters that make every action happen exactly once.
class Player {
public:
    void Init(PLAYER_TYPE eType, BattleCore& core);
    // Battle load from the fighter's battle data.
    void Reset(const ProtoBattleUser& user);
    void ExitBattle();

    BattleCore& GetCore() const { return *m_pCore; }
    int32_t GetUID() const { return m_nUID; }
    PLAYER_TYPE GetPlayerType() const { return m_ePlayerType; }
    int32_t GetCharID() const { return m_nCharID; }
    int32_t GetCharLevel() const { return m_nCharLevel; }
    const std::string& GetNickName() const { return m_strNickName; }
    int32_t GetRating() const { return m_nRating; }
    int32_t GetSP() const { return m_nSP; }
    void SetSP(int32_t nSP);
    int32_t GetSPUp() const { return m_nSPUp; }
    void SetSPUp(int32_t nSPUp) { m_nSPUp = nSPUp; }
    Buff& GetBuff() { return m_cBuff; }
    const Buff& GetBuff() const { return m_cBuff; }
    ActionState& GetActionState() { return m_cActionState; }
    const ActionState& GetActionState() const { return m_cActionState; }
    ACTION_STATE GetActionStateType() const { return m_cActionState.GetState(); }
    bool IsStun() const;
    bool IsDie() const { return m_cStat.GetHPCur() <= 0.0f; }
    bool IsShopLock() const;

    float GetStat(STAT_TYPE eType) const { return m_cStat.GetStat(eType); }
    void SetStat(STAT_TYPE eType, float fValue) { m_cStat.SetStat(eType, fValue); }
    // The stat with the active ups and downs; never below 0.
    float GetBattleStat(STAT_TYPE eType) const;
    float GetSpeedGauge() const { return m_cStat.GetSpeedGauge(); }
    void SetSpeedGauge(float fValue);
    float GetHPCur() const { return m_cStat.GetHPCur(); }
    // Changes HP by `fDelta` (the shield takes damage first); a fall ends the battle.
    void SetHPCur(float fDelta);
    float GetShield() const { return m_cStat.GetShield(); }
    void SetShield(float fValue);

    const std::vector<BattleCardInfo>& GetCardHave() const { return m_listCardHave; }
    const std::vector<BattleCardInfo>& GetShop() const { return m_listShop; }
    const std::vector<BattleCardInfo>& GetInven() const { return m_listInven; }
    // SHOP or INVEN place `nIndex`; nullptr (logged for a wrong kind) otherwise.
    BattleCardInfo* GetBattleCardInfo(BATTLE_CARD_UI_TYPE eType, int32_t nIndex);
    int32_t GetCardHaveLevel(int32_t nCardID) const;
    bool HasCard(int32_t nCardID) const;
    BattleCardInfo& GetCardHaveRandomAI();
    bool CheckShopClear() const;
    bool CheckBuyShop(int32_t nIndex) const;

    int32_t GetPacketIndexSend(PACKET_INDEX_TYPE eType) const;
    int32_t GetPacketIndexReceive(PACKET_INDEX_TYPE eType) const;
    void SetPacketIndexReceive(PACKET_INDEX_TYPE eType, int32_t nIndex);

    // A new shop of five random deck cards, asked of the room.
    void CreateShop();
    // The player's reroll: locked for 0.5 s after the last one; costs SP when the shop still
    // holds cards, unless `bFree`.
    void ResetShop(bool bFree);
    // A fighter's shop changes as the room returns them, this client's own included: empty when
    // taken, else why the change is impossible; an impossible one changes nothing.
    std::string ResetShopReceive(const ProtoResetShop& msg);
    std::string BuyShopReceive(const ProtoBuyShop& msg);
    // The card use `parse` names, received from the room: empty when the fighter holds the card
    // (its inventory place, or the computer's deck and SP), else why it cannot be played.
    std::string CheckUseCard(const SkillValueParse& parse) const;
    // A received card use leaves the inventory (or costs the computer its SP).
    void UseCardReceive(const SkillValueParse& parse);
    // The player's taps: SHOP buys that place, INVEN plays that inventory place. Each is asked of
    // the room and changes the fighter when the room returns it.
    void OnClickCardItem(BATTLE_CARD_UI_TYPE eType, int32_t nIndex);
    // The room returned one of this client's taps.
    void TapAnswered();
    // The fighter this client plays.
    bool IsLocal() const;

    // Asks for this fighter's normal attack unless one is still outstanding.
    void UseNormalAttack();
    // The counters of a turn passed or attacked: the turn end it owes comes next.
    void OweTurnEnd() { m_bTurnEndOwed = true; }
    void PayTurnEnd() { m_bTurnEndOwed = false; }
    void SendUseCard(const BattleCardInfo& card, int32_t nIndex);
    // The end of this fighter's turn: its buffs tick and the turn end is announced.
    void NormalAttackEnd();

    void OnUpdate(float fDelta) { m_cActionState.OnUpdate(fDelta); }
    void PlayAction(ACTION_STATE eState, int32_t nSkillValue, int32_t nPacketIndex) {
        m_cActionState.Play(eState, nSkillValue, nPacketIndex);
    }

    // The turn-end entries this client worked out at the last turn end; a received turn end must
    // carry the same.
    const std::vector<ProtoClassTurnEndBuff>& GetTurnEndBuff() const { return m_listTurnEndBuff; }
    // Whether the last applied normal attack still waits for its turn end.
    bool IsTurnEndOwed() const { return m_bTurnEndOwed; }

private:
    // The fixed first shop of the tutorial battle.
    void SetTutorialShop();
    // The local player's slots after a purchase: the target place, an emptied one (or -1), the shop place.
    void ShowBuy(int32_t nTarget, int32_t nEmptied, int32_t nShop) const;
    void QueueTap(BATTLE_CARD_UI_TYPE eType, int32_t nIndex);
    static size_t Kind(PACKET_INDEX_TYPE eType);
    static bool HasKind(PACKET_INDEX_TYPE eType);

    ObscuredInt m_nUID = -1;
    PLAYER_TYPE m_ePlayerType = PLAYER_TYPE::NONE;
    ObscuredInt m_nCharID = 0;
    ObscuredInt m_nCharLevel = 0;
    std::string m_strNickName;
    ObscuredInt m_nRating = 0;
    std::vector<BattleCardInfo> m_listCardHave;
    std::vector<BattleCardInfo> m_listInven;
    std::vector<BattleCardInfo> m_listShop;
    BattleCore* m_pCore = nullptr;
    ActionState m_cActionState;
    Stat m_cStat;
    Buff m_cBuff;
    std::array<ObscuredInt, static_cast<size_t>(PACKET_INDEX_TYPE::MAX)> m_dicPacketIndexSend;
    std::array<ObscuredInt, static_cast<size_t>(PACKET_INDEX_TYPE::MAX)> m_dicPacketIndexReceive;
    std::vector<ProtoClassTurnEndBuff> m_listTurnEndBuff;
    ObscuredInt m_nSPUp = 0;
    ObscuredInt m_nSP = 0;
    bool m_bShopLock = false;
    float m_fShopUnlockTime = 0.0f;
    // This client's taps sent and not yet returned by the room, and those waiting to be sent
    // (a reroll is one of the kind NONE).
    int32_t m_nPendingTaps = 0;
    std::deque<std::pair<BATTLE_CARD_UI_TYPE, int32_t>> m_listTapQueue;
    bool m_bTurnEndOwed = false;
};
