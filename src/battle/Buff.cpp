/*
 * Holds one fighter's timed effects in a list and reports each change to the battle's events.
 * AddBuff drops an entry of the same type before it appends, so lookups by type have one entry at
 * most to find. Entries leave by two ways: DeleteBuffIndex only erases and reports, while
 * RemoveBuffIndex also clears the shield or ends the stun on the holder. Reset must bind the
 * holder before anything else, since both ways reach the events through it.
 */
#include "battle/Buff.h"

#include "battle/BattleCore.h"
#include "battle/BattleRound.h"
#include "battle/Player.h"
#include "tables/TableManager.h"

void Buff::Reset(Player* holder) {
    m_cPlayer = holder;
    for (size_t i = m_listBuffInfo.size(); i > 0; --i) {
        DeleteBuffIndex(i - 1, false);
    }
    m_listBuffInfo.clear();
}

void Buff::AddBuff(Player* actor, int32_t nSkillID, SKILL_TYPE eType, float fValue) {
    // No stacking: the newer entry of a type replaces the older one.
    for (size_t i = 0; i < m_listBuffInfo.size(); ++i) {
        if (m_listBuffInfo[i].m_eSkillType == eType) {
            // Plain deletion, without end effects: a renewed stun must not drop the holder to
            // idle, nor a renewed shield set its shield to 0.
            DeleteBuffIndex(i, false);
            break;
        }
    }
    if (eType == SKILL_TYPE::ACTION_STUN) {
        m_cPlayer->PlayAction(ACTION_STATE::STUN, -1, -1);
    }
    const BuffInfo& info =
        m_listBuffInfo.emplace_back(m_cPlayer->GetCore().Tables(), actor, nSkillID, eType, fValue);
    m_cPlayer->GetCore().Events().OnBuffAdded(*m_cPlayer, info);
}

const BuffInfo* Buff::GetBuffInfo(SKILL_TYPE eType) const {
    for (const BuffInfo& info : m_listBuffInfo) {
        if (info.m_eSkillType == eType) {
            return &info;
        }
    }
    return nullptr;
}

float Buff::GetBuffValue(SKILL_TYPE eType) const {
    const BuffInfo* info = GetBuffInfo(eType);
    // A missing buff counts as 0, so stat formulas can add and subtract values without checking
    // for the entry.
    return info != nullptr ? static_cast<float>(info->m_fValue) : 0.0f;
}

void Buff::RemoveBuffSkillType(SKILL_TYPE eType) {
    for (size_t i = 0; i < m_listBuffInfo.size(); ++i) {
        if (m_listBuffInfo[i].m_eSkillType == eType) {
            RemoveBuffIndex(i);
            return;
        }
    }
}

void Buff::RemoveBuffCount(int32_t nCount, BUFF_TYPE eKind) {
    for (int32_t n = 0; n < nCount; ++n) {
        for (size_t i = 0; i < m_listBuffInfo.size(); ++i) {
            if (m_listBuffInfo[i].m_eBuffType == eKind) {
                RemoveBuffIndex(i);
                break;
            }
        }
    }
}

void Buff::ProcessTurn(std::vector<ProtoClassTurnEndBuff>& out) {
    const BattleCore& core = m_cPlayer->GetCore();
    // Read before any entry leaves, so an immunity in its last turn still covers this turn's
    // damage.
    const bool immune = GetBuffInfo(SKILL_TYPE::BUFF_IMMUN) != nullptr;
    for (BuffInfo& info : m_listBuffInfo) {
        --info.m_nTurn;
        const bool ticks = info.m_eSkillType == SKILL_TYPE::ACTION_CONTINUE_DAMAGE ||
                           (info.m_eSkillType == SKILL_TYPE::ACTION_BOMB && info.m_nTurn == 0);
        if (!ticks) {
            continue;
        }
        ProtoClassTurnEndBuff* entry = &out.emplace_back();
        entry->set_nskillvalue(info.m_nSkillID * 10 +
                               core.Tables().GetSkillIndex(info.m_nSkillID, info.m_eSkillType));
        // With HP 1000, value 5 and a damage-up of 0.2, v is 50 and the entry carries 50 + 10 =
        // 60.
        const float v = RoundHalfEven(m_cPlayer->GetStat(STAT_TYPE::HP) * info.m_fValue * 0.01f);
        entry->set_fvalue(v + RoundHalfEven(core.GetDamageUp() * v));
        entry->set_bimmun(info.m_eBuffType == BUFF_TYPE::DEBUFF && immune);
    }
    m_cPlayer->GetCore().Events().OnTurnProcessed(*m_cPlayer);
    // Backwards, so that an erase does not shift entries still to be visited.
    for (size_t i = m_listBuffInfo.size(); i > 0; --i) {
        if (m_listBuffInfo[i - 1].m_nTurn == 0) {
            RemoveBuffIndex(i - 1);
        }
    }
}

void Buff::RemoveBuffIndex(size_t nIndex) {
    // Copied first, because the erase invalidates the entry.
    const SKILL_TYPE eType = m_listBuffInfo[nIndex].m_eSkillType;
    DeleteBuffIndex(nIndex, true);
    if (eType == SKILL_TYPE::BUFF_SHIELD) {
        m_cPlayer->SetShield(0.0f);
    } else if (eType == SKILL_TYPE::ACTION_STUN) {
        // Back to idle, which stays a stun while another stun entry remains.
        m_cPlayer->PlayAction(ACTION_STATE::IDLE, -1, -1);
    }
}

void Buff::DeleteBuffIndex(size_t nIndex, bool bRemoval) {
    m_listBuffInfo.erase(m_listBuffInfo.begin() + static_cast<std::ptrdiff_t>(nIndex));
    m_cPlayer->GetCore().Events().OnBuffRemoved(*m_cPlayer, static_cast<int32_t>(nIndex), bRemoval);
}
