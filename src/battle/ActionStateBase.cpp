/*
 * Holds the clock and the card use shared by the action states. Enter rearms both, AddFrameTime
 * advances the clock, and OnUpdateSkillAction turns the elapsed time into one card proposal and a
 * return to idle.
 */
#include "battle/ActionStateBase.h"

#include "battle/BattleManager.h"
#include "battle/Player.h"
#include "platform/engine/Time.h"
#include "tables/TableManager.h"

void ActionStateBase::Enter(int32_t nSkillValue, int32_t nPacketIndex) {
    m_bEvent = false;
    m_fTime = 0.0f;
    m_nSkillValue = nSkillValue;
    m_NPacketIndex = nPacketIndex;
}

void ActionStateBase::AddFrameTime() {
    m_fTime += Time::deltaTime();
}

void ActionStateBase::OnUpdateSkillAction(ACTION_STATE eState) {
    const TableCharInfo* info = TableManager::Instance().GetChar(m_cPlayer->GetCharID());
    const SkillTimeInfo* times = info != nullptr ? info->m_dicSkillTimeInfo.Find(eState) : nullptr;
    const SkillTimeInfo timing = times != nullptr ? *times : SkillTimeInfo{};
    BattleManager& battle = BattleManager::Instance();
    // m_bEvent limits the proposal to one per Enter. Hit and end are tested separately, so a long
    // frame does both in order: with hit 0.4 and total 1.0, a step from 0.3 to 1.1 still sends the
    // card before going idle.
    if (!m_bEvent && m_fTime >= timing.m_fHitTime) {
        m_bEvent = true;
        battle.GetBattleSkill().ApplyCardSend(m_cPlayer->GetUID(), m_nSkillValue, m_NPacketIndex);
    }
    if (m_fTime >= timing.m_fTotalTime) {
        // The normal attack waits for its turn end instead.
        if (eState != ACTION_STATE::SKILL1) {
            battle.SetBattleState(BATTLE_STATE::BATTLE_DOING);
        }
        m_cPlayer->PlayAction(ACTION_STATE::IDLE, -1, -1);
    }
}
