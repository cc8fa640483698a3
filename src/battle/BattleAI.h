#pragma once

#include <cstdint>

#include "PhotonProto.txt.pb.h"

class BattleCore;
class Player;
struct TableAIInfo;
struct TableAICardInfo;

// The computer opponent: built from the AI tables to look like a player of similar strength,
// announced through the room like a second player, and played from its deck on a timer.
class BattleAI {
public:
    void Init(BattleCore& core) { m_pCore = &core; }
    // Timers off; the opponent is the battle's enemy fighter.
    void Reset();
    // Builds the opponent from the local user's battle data and sends its deck row and battle data.
    // In the tutorial the opponent is a copy of the player.
    void SendBattleUserAI(const ProtoBattleUser& user, bool bTutorial);
    // The deck row the room announced, for the rating class `nClass` of the player it meets; also
    // how a rejoining client rebuilds the opponent.
    void ReceiveTableAICardID(int32_t nAICardID, int32_t nClass);
    void OnUpdateAI(float fDelta);
    // Starts the decision timer again, shorter as the SP income rises.
    void ResetSkillTime();
    // A use of the computer came back from the room and was taken.
    void UseCardApplied();

    const TableAIInfo* GetTableAIInfo() const { return m_cTableAIInfo; }
    const TableAICardInfo* GetTableAICardInfo() const { return m_cTableAICardInfo; }
    float GetSkillTime() const { return m_fSkillTime; }
    float GetSkillTimeNext() const { return m_fSkillTimeNext; }

private:
    void UseCardAI();

    BattleCore* m_pCore = nullptr;
    Player* m_cAIPlayer = nullptr;
    // The use sent and not yet back from the room: its SP is spent when it is applied.
    int32_t m_nPendingUse = 0;
    const TableAIInfo* m_cTableAIInfo = nullptr;
    const TableAICardInfo* m_cTableAICardInfo = nullptr;
    float m_fSkillTime = -1.0f;
    float m_fSkillTimeNext = -1.0f;
};
