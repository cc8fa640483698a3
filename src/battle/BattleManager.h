#pragma once

#include <cstdint>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/BattleAI.h"
#include "battle/BattleResultInfo.h"
#include "battle/BattleSkill.h"
#include "battle/Player.h"
#include "frame/GameEnums.h"
#include "frame/SingletonT.h"

// One battle from loading to result.
//
// Entry points for the battle rules, as the battle messages call them. This holds the battle
// state, the fighters, the load handshake, the end and result agreement, the SP and damage steps,
// the shared clock and the rejoin flag. The battle rules fill in the load and start sequences
// (cloud record, loading screen, frame steps), the per-frame tick, the rating change, the
// end-of-replay catch-up and everything shown.
class BattleManager : public SingletonT<BattleManager> {
public:
    void Init();
    void Reset();
    void OnUpdate();

    void BattleLoad(const std::vector<ProtoBattleUser>& listBattleUser);
    void ReceiveBattleLoadComplete();
    void BattleStart();
    void SendBattleEnd(BATTLE_RESULT eResult);
    void ReceiveBattleEnd(const ProtoBattleResult& msg);
    void BattleResult();

    void SetSPUp(int32_t nSPUp);
    void SetDamageUp(float fDamageUp);
    float GetDamageUp() const { return m_fDamageUp * 0.01f; }
    void SetBattleTime(int32_t nSenderUID, float fTime);
    float GetBattleTime() const { return m_fBattleTime; }

    void EnterReJoin() { m_bReJoin = true; }
    bool GetReJoin() const { return m_bReJoin; }
    void EndReJoin();

    // The battle screen's emoticon over the opponent. Until the battle screen exists, the battle
    // keeps the last one asked for since it loaded (0: none).
    void ShowEmoticonEnemy(int32_t nIndex) { m_nEmoticonEnemy = nIndex; }
    int32_t GetEmoticonEnemy() const { return m_nEmoticonEnemy; }

    Player& GetPlayer() { return m_cPlayer; }
    Player& GetEnemy() { return m_cEnemy; }
    // The fighter with that UID, or nullptr when neither has it.
    Player* GetPlayerUID(int32_t nUID);
    BATTLE_STATE GetBattleState() const { return m_eBattleState; }
    // Once the battle has ended only NONE may be written.
    void SetBattleState(BATTLE_STATE eState);
    bool GetAIMode() const { return m_bAIMode; }
    void SetAIMode(bool bAIMode) { m_bAIMode = bAIMode; }
    BattleSkill& GetBattleSkill() { return m_cBattleSkill; }
    BattleAI& GetBattleAI() { return m_cBattleAI; }
    const std::vector<BattleResultInfo>& GetBattleResultList() const { return m_listBattleResult; }

private:
    friend class SingletonT<BattleManager>;
    BattleManager() = default;

    Player m_cPlayer;
    Player m_cEnemy;
    BATTLE_STATE m_eBattleState = BATTLE_STATE::NONE;
    bool m_bAIMode = false;
    bool m_bReJoin = false;
    bool m_bEnemyLeave = false;
    float m_fEnemyLeaveTimer = 0.0f;
    float m_fDamageUp = 0.0f;
    BattleSkill m_cBattleSkill;
    BattleAI m_cBattleAI;
    std::vector<BattleResultInfo> m_listBattleResult;
    int32_t m_nLoadCompleteCount = 0;
    float m_fBattleTime = 0.0f;
    int32_t m_nEmoticonEnemy = 0;
};
