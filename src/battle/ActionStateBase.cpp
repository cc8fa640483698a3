/*
 * Runs the timing shared by the attack and buff states, from the reset on entry to the card
 * proposal and the return to idle.
 */
#include "battle/ActionStateBase.h"

#include "battle/BattleCore.h"
#include "battle/Player.h"
#include "tables/TableManager.h"

void ActionStateBase::Enter(int32_t nSkillValue, int32_t nPacketIndex) {
    m_bEvent = false;
    m_fTime = 0.0f;
    m_nSkillValue = nSkillValue;
    m_NPacketIndex = nPacketIndex;
}

void ActionStateBase::OnUpdateSkillAction(ACTION_STATE eState) {
    BattleCore& core = m_cPlayer->GetCore();
    const TableCharInfo* info = core.Tables().GetChar(m_cPlayer->GetCharID());
    const SkillTimeInfo* times = info != nullptr ? info->m_dicSkillTimeInfo.Find(eState) : nullptr;
    const SkillTimeInfo timing = times != nullptr ? *times : SkillTimeInfo{};
    // m_bEvent limits the proposal to one per Enter. The two time checks are separate, so one long
    // frame can both propose and end the motion.
    if (!m_bEvent && m_fTime >= timing.m_fHitTime) {
        m_bEvent = true;
        core.GetBattleSkill().ApplyCardSend(m_cPlayer->GetUID(), m_nSkillValue, m_NPacketIndex);
    }
    if (m_fTime >= timing.m_fTotalTime) {
        m_cPlayer->PlayAction(ACTION_STATE::IDLE, -1, -1);
    }
}
