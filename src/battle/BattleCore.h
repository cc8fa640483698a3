#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/BattleAI.h"
#include "battle/BattleEvents.h"
#include "battle/BattleMessage.h"
#include "battle/BattleResultInfo.h"
#include "battle/BattleSkill.h"
#include "battle/Player.h"
#include "frame/GameEnums.h"
#include "platform/anticheat/ObscuredValue.h"
#include "platform/engine/RandomSource.h"

class TableManager;

// The rules of one battle, from the two fighters' announcement to the agreed result: both
// fighters, card use and its outcomes, the flow of states, the clock and its steps, the gauges and
// the order of normal attacks, the computer opponent, and the application of the room's messages.
// It draws nothing, saves nothing and speaks to no network: it takes messages and frames of game
// time, and tells its `BattleEvents` what it sends and what a screen may show. Each battle owns
// its random stream, so many battles run side by side in one process.
//
// The state is a function of the room's message order: messages are applied in the order they
// arrive; only card uses wait, in their own queue, for the action before them to end, and an
// action ends with a message (its outcome, or the turn end of a normal attack), never with an
// animation. What only animates (the motions, the gauges between turns) runs on local time.
class BattleCore {
public:
    BattleCore(const TableManager& tables, BattleEvents& events);
    BattleCore(const BattleCore&) = delete;
    BattleCore& operator=(const BattleCore&) = delete;

    // No battle: the fighters wait for their announcement, nothing is sent. The room's messages
    // stay queued (ClearQueue drops them when the room is left).
    void Reset();
    void ClearQueue();
    // The battle's own random stream.
    void Seed(uint64_t nSeed) { m_cRandom.Seed(nSeed); }

    // This client's actor; -1 for a battle that is only watched (it sends nothing).
    void SetMyUID(int32_t nUID) { m_nMyUID = nUID; }
    int32_t GetMyUID() const { return m_nMyUID; }
    void SetBattleType(BATTLE_TYPE eType) { m_eBattleType = eType; }
    BATTLE_TYPE GetBattleType() const { return m_eBattleType; }
    // The opponent is the computer. The player's fighter is announced first, by its own client; the
    // computer's second, by the actor that plays it: the services host's computer under an actor of
    // its own, or in the tutorial the player's client, as the next UID.
    void SetAIMode(bool bAIMode) { m_bAIMode = bAIMode; }
    bool GetAIMode() const { return m_bAIMode; }
    // This client plays the computer: it announced it.
    bool PlaysAI() const { return m_bAIMode && m_nMyUID >= 0 && m_nAIAnnouncer == m_nMyUID; }
    void SetTutorial(bool bTutorial) { m_bTutorial = bTutorial; }
    bool IsTutorial() const { return m_bTutorial; }
    // A presented battle waits for its runner to load it (Load) and to start it after the ready
    // sequence (Start); another loads at once and starts when both fighters have loaded.
    void SetPresented(bool bPresented) { m_bPresented = bPresented; }
    // A rejoin replays the room's kept messages: both fighters follow their messages alike.
    void SetReJoin(bool bReJoin) { m_bReJoin = bReJoin; }
    bool GetReJoin() const { return m_bReJoin; }
    // How far the battle's clock may have run while this client was away (a rejoin's replay).
    void SetClockCeiling(float fSeconds) { m_fClockCeiling = fSeconds; }

    // Queues one of the room's messages; Dispatch applies it.
    void Receive(BattleMessage message);
    // Applies the queued messages in order, as far as the state allows.
    void Dispatch();
    // One frame of `fDelta` seconds of game time.
    void Update(float fDelta);

    // The runner's part of the flow of a presented battle.
    void Load(const std::vector<ProtoBattleUser>& listUser);
    void Start();
    // Proposes this client's result (for the fighter in the player's slot) and ends the fighting.
    void SendBattleEnd(BATTLE_RESULT eResult);

    const TableManager& Tables() const { return m_cTables; }
    BattleEvents& Events() { return m_cEvents; }
    RandomSource& GetRandom() { return m_cRandom; }
    // The local time in seconds since the battle began; the shop's reroll lock reads it.
    float GetLocalTime() const { return m_fLocalTime; }

    Player& GetPlayer() { return m_cPlayer; }
    const Player& GetPlayer() const { return m_cPlayer; }
    Player& GetEnemy() { return m_cEnemy; }
    const Player& GetEnemy() const { return m_cEnemy; }
    // The fighter with that UID, or nullptr when neither has it.
    Player* GetPlayerUID(int32_t nUID);
    // The first fighter whose UID differs.
    Player* GetTargetUID(int32_t nUID);
    // The fighter the computer plays; nullptr outside a battle against it.
    const Player* GetAIFighter() const { return m_bAIMode ? &m_cEnemy : nullptr; }
    BATTLE_STATE GetBattleState() const { return m_eBattleState; }
    // Once the battle has ended only NONE may be written.
    void SetBattleState(BATTLE_STATE eState);
    BattleSkill& GetBattleSkill() { return m_cBattleSkill; }
    BattleAI& GetBattleAI() { return m_cBattleAI; }
    const BattleAI& GetBattleAI() const { return m_cBattleAI; }

    float GetBattleTime() const { return m_fBattleTime; }
    // The runner's own settings of the clock and the steps (a showcase, a test); the room's
    // messages are checked first. Each only ever raises its value.
    void SetBattleTime(float fTime);
    void SetSPUp(int32_t nSPUp);
    void SetDamageUp(float fDamageUp);
    // The damage-up in force, as a fraction (0.2 for 20 %).
    float GetDamageUp() const { return m_fDamageUp * 0.01f; }
    int32_t GetEmoticonEnemy() const { return m_nEmoticonEnemy; }
    const std::vector<BattleResultInfo>& GetBattleResultList() const { return m_listBattleResult; }
    // The result this battle's own fight ended with, by actor (a watcher's too); -1 for both
    // before the end and for a draw.
    const BattleResultInfo& GetFightResult() const { return m_cFightResult; }
    // The fighters announced so far, in arrival order: the list the battle is loaded with.
    const std::vector<ProtoBattleUser>& GetBattleUser() const { return m_listBattleUser; }
    // Messages waiting: the room's not yet applied, and the card uses waiting for their turn.
    size_t GetQueued() const { return m_listReceive.size() + m_listWaitingUse.size(); }
    // Messages this battle refused as impossible (each logged when refused).
    int32_t GetRefusedCount() const { return m_nRefused; }

    // The battle's state as named numbers, for comparing two runs of the same messages: both
    // fighters' stats, HP, shield, SP and income, buffs, shop, inventory and counters (named by
    // actor), and the damage-up. The gauges, the clock and the motions run on local time and are
    // left out.
    std::vector<std::pair<std::string, std::string>> DescribeState() const;

    // Sends a message to the room unless this battle is only watched.
    void Send(BattleMessageBody body);
    // Logs the refusal of `message`'s content and counts it.
    void Refuse(const BattleMessage& message, const std::string& what);

private:
    // The passes of the queue: the load messages, the battle's, and the results at the end.
    bool ApplyLoad(const BattleMessage& message);
    bool ApplyBattle(const BattleMessage& message);
    // Takes a card use: it leaves the inventory now and waits for its turn to start.
    void AcceptUse(const BattleMessage& message, const ProtoUseCard& use);
    // Starts the waiting card uses, in order, as long as the state lets them start.
    void StartWaitingUses();
    bool ApplyEnd(const BattleMessage& message);
    void ApplyBattleTime(const BattleMessage& message, float fTime);
    void ApplySPUp(const BattleMessage& message, int32_t nSPUp);
    void ApplyDamageUp(const BattleMessage& message, float fDamageUp);
    // The player's client announced the computer and plays it (the tutorial).
    bool AIPlayedByPlayer() const {
        return m_bAIMode && m_listBattleUser.size() == 2 && m_nAIAnnouncer != m_listBattleUser[1].nuid();
    }
    // Both fighters loaded: the ready sequence of a presented battle, or the start.
    void ReadyToStart();
    void SettleResult(const BattleResultInfo& result);
    // Empty when the announced fighter is one the tables allow; else what is wrong with it.
    std::string CheckBattleUser(const ProtoBattleUser& user) const;
    // The most the battle's clock can be now, by this client's own.
    float ClockLimit() const;

    void UpdateBattleTime(float fDelta);
    void UpdateSteps();
    bool IsActionReady() const;
    void UpdateGauges(float fDelta);
    // Replaces the SP, damage, gauge and computer steps while the tutorial runs.
    void UpdateTutorial(float fDelta);
    // Who goes first when both gauges are equally full: a coin both clients throw alike from the
    // fighters' announcements and the turns played, so neither side is favoured.
    bool PlayerWinsTie() const;
    size_t Slot(const Player& fighter) const { return &fighter == &m_cPlayer ? 0 : 1; }

    const TableManager& m_cTables;
    BattleEvents& m_cEvents;
    RandomSource m_cRandom;
    int32_t m_nMyUID = -1;
    BATTLE_TYPE m_eBattleType = BATTLE_TYPE::FRIEND;
    bool m_bAIMode = false;
    bool m_bTutorial = false;
    bool m_bPresented = false;
    bool m_bReJoin = false;

    Player m_cPlayer;
    Player m_cEnemy;
    BattleSkill m_cBattleSkill;
    BattleAI m_cBattleAI;
    BATTLE_STATE m_eBattleState = BATTLE_STATE::NONE;
    bool m_bLoaded = false;
    bool m_bStarted = false;
    bool m_bSettled = false;

    std::deque<BattleMessage> m_listReceive;
    std::deque<ProtoUseCard> m_listWaitingUse;
    // Counts queue clears and resets, so a pass notices one made by code it called.
    uint64_t m_nResetCount = 0;
    std::vector<ProtoBattleUser> m_listBattleUser;
    int32_t m_nAICardID = 0;
    // Who announced the computer's fighter; -1 before.
    int32_t m_nAIAnnouncer = -1;
    int32_t m_nLoadCompleteCount = 0;
    int32_t m_nRefused = 0;
    // The last use number taken from the room, per fighter slot and kind.
    std::array<std::array<int32_t, static_cast<size_t>(PACKET_INDEX_TYPE::MAX)>, 2> m_arrUseTaken{};
    uint64_t m_nTieSeed = 0;

    float m_fLocalTime = 0.0f;
    ObscuredFloat m_fBattleTime = 0.0f;
    float m_fClockCeiling = 0.0f;
    float m_fBattleTimeSendTimer = 0.0f;
    bool m_bEnemyLeave = false;
    float m_fEnemyLeaveTimer = 0.0f;
    float m_fNextSPUpTime = 0.0f;
    int32_t m_nSPUpSend = 0;
    float m_fNextDamageUpTime = 0.0f;
    float m_fDamageUpSend = 0.0f;
    ObscuredFloat m_fDamageUp = 0.0f;
    std::vector<BattleResultInfo> m_listBattleResult;
    BattleResultInfo m_cFightResult;
    int32_t m_nEmoticonEnemy = 0;
};
