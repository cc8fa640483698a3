#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/BattleAI.h"
#include "battle/BattleResultInfo.h"
#include "battle/BattleSkill.h"
#include "battle/Player.h"
#include "frame/GameEnums.h"
#include "frame/SingletonT.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

// One battle from loading to result: the battle state, the load handshake and start sequence, the
// per-frame tick (clock, gauges and the order of normal attacks, SP and damage steps, the computer
// opponent), the end with its agreement between the two clients, the rating change and the rejoin.
// A battle advances only by frames of game time and by messages, so a headless run plays the
// same battle as a drawn one.
class UIBattle;
class UIBattleLoading;

class BattleManager : public SingletonT<BattleManager> {
public:
    // What the battle screen shows at the end.
    struct Outcome {
        BATTLE_RESULT m_eResult = BATTLE_RESULT::NONE;
        int32_t m_nRatingChange = 0;
        int32_t m_nGold = 0;
    };

    void Init();
    void Reset();
    void OnUpdate();

    void BattleLoad(const std::vector<ProtoBattleUser>& listBattleUser);
    void ReceiveBattleLoadComplete();
    void BattleStart();
    void SendBattleEnd(BATTLE_RESULT eResult);
    void ReceiveBattleEnd(const ProtoBattleResult& msg);
    void BattleResult();
    // The rating change and gold of a result against a rating, applied to the user's data.
    Outcome SetELO(BATTLE_RESULT eResult, int32_t nEnemyRating);
    void ExitBattle();

    void SetSPUp(int32_t nSPUp);
    void SetDamageUp(float fDamageUp);
    // The damage-up in force, as a fraction (0.2 for 20 %).
    float GetDamageUp() const { return m_fDamageUp * 0.01f; }
    void SetBattleTime(int32_t nSenderUID, float fTime);
    float GetBattleTime() const { return m_fBattleTime; }

    bool TryBattleReJoin();
    void EnterReJoin() { m_bReJoin = true; }
    bool GetReJoin() const { return m_bReJoin; }
    void EndReJoin();
    void FailReJoin();
    void ReJoinBattleLose();
    void SetReJoinEnemyRating(int32_t nRating) { m_nReJoinEnemyRating = nRating; }
    void SetBattleStartServerTime(int64_t nTime) { m_nBattleStartServerTime = nTime; }
    int64_t GetBattleStartServerTime() const { return m_nBattleStartServerTime; }

    // The opponent's emoticon on the battle screen; the battle keeps the last one asked for since
    // it loaded (0: none).
    void ShowEmoticonEnemy(int32_t nIndex);
    int32_t GetEmoticonEnemy() const { return m_nEmoticonEnemy; }

    Player& GetPlayer() { return m_cPlayer; }
    Player& GetEnemy() { return m_cEnemy; }
    // The fighter with that UID, or nullptr when neither has it.
    Player* GetPlayerUID(int32_t nUID);
    // The first fighter whose UID differs.
    Player* GetTargetUID(int32_t nUID);
    BATTLE_STATE GetBattleState() const { return m_eBattleState; }
    // Once the battle has ended only NONE may be written.
    void SetBattleState(BATTLE_STATE eState);
    BATTLE_TYPE GetBattleType() const { return m_eBattleType; }
    void SetBattleType(BATTLE_TYPE eType) { m_eBattleType = eType; }
    bool GetAIMode() const { return m_bAIMode; }
    void SetAIMode(bool bAIMode) { m_bAIMode = bAIMode; }
    BattleSkill& GetBattleSkill() { return m_cBattleSkill; }
    BattleAI& GetBattleAI() { return m_cBattleAI; }
    const std::vector<BattleResultInfo>& GetBattleResultList() const { return m_listBattleResult; }
    // The last battle's end as the result screen shows it.
    const Outcome& GetLastOutcome() const { return m_cLastOutcome; }
    bool KeyDownEsc() const { return m_bLoadingShown; }

    // A headless battle (the simulator) loads no character models and shows and plays nothing;
    // its rules are the same.
    void SetHeadless(bool bHeadless) { m_bHeadless = bHeadless; }
    bool GetHeadless() const { return m_bHeadless; }
    // The battle screen the rules refresh and animate; nullptr in a headless battle or before the
    // screens exist.
    UIBattle* GetUIBattle() const;
    // The loading screen while it is shown, else nullptr.
    UIBattleLoading* GetUIBattleLoading() const;

private:
    friend class SingletonT<BattleManager>;
    BattleManager() = default;

    Routine BattleLoadRoutine(std::vector<ProtoBattleUser> listBattleUser);
    Routine BattleStartRoutine();
    Routine BattleResultRoutine(BATTLE_RESULT eResult, int32_t nEnemyRating);
    Routine EndReJoinRoutine();
    void UpdateBattleTime(float fDelta);
    void CheckBattleResult();
    void UpdateSteps();
    bool IsActionReady() const;
    void UpdateGauges(float fDelta);
    // Replaces the SP, damage, gauge and computer steps while the tutorial runs.
    void OnUpdateTutorial(float fDelta);
    void ShowSystemMessage(int32_t nText, const std::string& strValue);
    void ShowLoading();
    void HideLoading();
    void UpdateLoadingGauge();
    void StopRoutine(Coroutine& routine);

    Player m_cPlayer;
    Player m_cEnemy;
    std::vector<Player*> m_listPlayer;
    BATTLE_STATE m_eBattleState = BATTLE_STATE::NONE;
    BATTLE_TYPE m_eBattleType = BATTLE_TYPE::FRIEND;
    bool m_bAIMode = false;
    bool m_bReJoin = false;
    bool m_bEnemyLeave = false;
    float m_fEnemyLeaveTimer = 0.0f;
    float m_fNextSPUpTime = 0.0f;
    int32_t m_nSPUpSend = 0;
    float m_fNextDamageUpTime = 0.0f;
    float m_fDamageUpSend = 0.0f;
    ObscuredFloat m_fDamageUp = 0.0f;
    BattleSkill m_cBattleSkill;
    BattleAI m_cBattleAI;
    std::vector<BattleResultInfo> m_listBattleResult;
    int32_t m_nLoadCompleteCount = 0;
    ObscuredFloat m_fBattleTime = 0.0f;
    float m_fBattleTimeSendTimer = 0.0f;
    int64_t m_nBattleStartServerTime = 0;
    int32_t m_nReJoinEnemyRating = 0;
    std::string m_strRoomName;
    Coroutine m_cLoadRoutine;
    Coroutine m_cStartRoutine;
    Coroutine m_cEndReJoinRoutine;
    bool m_bStartRunning = false;
    bool m_bLoadingShown = false;
    ObjectRef<UIBattleLoading> m_cUIBattleLoading;
    float m_fLoadingTimer = 0.0f;
    bool m_bHeadless = false;
    int32_t m_nEmoticonEnemy = 0;
    Outcome m_cLastOutcome;
};
