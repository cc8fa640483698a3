/*
 * Keeps the timed effects of one fighter in a list and mirrors it to the screen, where an icon is
 * addressed by its entry's position. Entries leave in two ways: replacement and reset just delete
 * them, while expiry and removal by a skill also undo the shield or stun on the holder. The turn
 * tick does not touch health; it writes the damage due into a list of message entries, which the
 * handling of the turn end applies.
 */
#include "battle/Buff.h"

#include "battle/BattleManager.h"
#include "battle/BattleRound.h"
#include "battle/Player.h"
#include "battle_ui/EffectData.h"
#include "battle_ui/UIBattle.h"
#include "frame/ObjectManager.h"
#include "tables/TableManager.h"

void Buff::Reset(Player* holder) {
    m_cPlayer = holder;
    // Runs from back to front, so each deletion leaves the positions of the entries still to go
    // unchanged.
    for (size_t i = m_listBuffInfo.size(); i > 0; --i) {
        DeleteBuffIndex(i - 1, false);
    }
    m_listBuffInfo.clear();
}

void Buff::AddBuff(Player* actor, int32_t nSkillID, SKILL_TYPE eType, float fValue) {
    // No stacking: the newer entry of a type replaces the older one.
    for (size_t i = 0; i < m_listBuffInfo.size(); ++i) {
        if (m_listBuffInfo[i].m_eSkillType == eType) {
            // Deleted without end effects: the holder's shield or stun now belongs to the new
            // entry and must not be cleared. One match is enough, as this loop keeps the types
            // unique.
            DeleteBuffIndex(i, false);
            break;
        }
    }
    if (eType == SKILL_TYPE::ACTION_STUN && m_cPlayer != nullptr) {
        m_cPlayer->PlayAction(ACTION_STATE::STUN, -1, -1);
    }
    // The reference holds because nothing below adds to or removes from the list.
    BuffInfo& info = m_listBuffInfo.emplace_back(actor, nSkillID, eType, fValue);
    AttachEffect(info);
    UIBattle* screen = BattleManager::Instance().GetUIBattle();
    if (screen != nullptr && m_cPlayer != nullptr) {
        screen->AddBuff(m_cPlayer->GetPlayerType(), info);
    }
}

// A buff's own effect stays on its holder while the buff lasts; any other goes back at once.
void Buff::AttachEffect(BuffInfo& info) const {
    UIBattle* screen = BattleManager::Instance().GetUIBattle();
    const TableSkillInfo* row = TableManager::Instance().GetSkillInfo(info.m_nSkillID, info.m_eSkillType);
    if (screen == nullptr || m_cPlayer == nullptr || row == nullptr) {
        return;
    }
    GameObject* effect = ObjectManager::Instance().LoadEffect(*row);
    if (effect == nullptr) {
        return;
    }
    auto* data = effect->GetComponent<EffectData>();
    // An effect with any other timing, or without the component, is not kept on the entry, so
    // nothing would take it down later.
    if (data == nullptr || data->EffectTimeing != CARD_TIMING::BUFF) {
        ObjectManager::Instance().UnLoadEffect(effect);
        return;
    }
    screen->SetPlayerEffect(m_cPlayer->GetPlayerType(), effect);
    info.m_cEffectData = ObjectRef<EffectData>(data);
}

const BuffInfo* Buff::GetBuffInfo(SKILL_TYPE eType) const {
    for (const BuffInfo& info : m_listBuffInfo) {
        if (info.m_eSkillType == eType) {
            return &info;
        }
    }
    return nullptr;
}

// Gives 0 when there is no entry, but a stun's entry is also added with 0; test for presence with
// GetBuffInfo.
float Buff::GetBuffValue(SKILL_TYPE eType) const {
    const BuffInfo* info = GetBuffInfo(eType);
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
    // Every pass searches again from the front because a removal shifts the entries. With debuff,
    // buff, debuff and a count of 2, both debuffs go; passes beyond the last match do nothing.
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
    // Read before any count drops, so an immunity that runs out on this turn still blocks this
    // turn's damage.
    const bool immune = GetBuffInfo(SKILL_TYPE::BUFF_IMMUN) != nullptr;
    for (BuffInfo& info : m_listBuffInfo) {
        --info.m_nTurn;
        // Continuing damage ticks on every turn, its last included. A bomb set for 3 turns counts
        // 2, 1, 0 and goes off on the third.
        const bool ticks = info.m_eSkillType == SKILL_TYPE::ACTION_CONTINUE_DAMAGE ||
                           (info.m_eSkillType == SKILL_TYPE::ACTION_BOMB && info.m_nTurn == 0);
        if (!ticks || m_cPlayer == nullptr) {
            continue;
        }
        ProtoClassTurnEndBuff* entry = &out.emplace_back();
        entry->set_nskillvalue(info.m_nSkillID * 10 +
                               TableManager::Instance().GetSkillIndex(info.m_nSkillID, info.m_eSkillType));
        // The value is a percentage of the HP stat: 200 HP and a value of 5 give 10, and a damage
        // increase of 0.2 adds 2, making 12.
        const float v = RoundHalfEven(m_cPlayer->GetStat(STAT_TYPE::HP) * info.m_fValue * 0.01f);
        const float damageUp = BattleManager::Instance().GetDamageUp();
        entry->set_fvalue(v + RoundHalfEven(damageUp * v));
        entry->set_bimmun(info.m_eBuffType == BUFF_TYPE::DEBUFF && immune);
    }
    UIBattle* screen = BattleManager::Instance().GetUIBattle();
    if (screen != nullptr && m_cPlayer != nullptr) {
        screen->ProcessTurnBuff(m_cPlayer->GetPlayerType());
    }
    // Removal waits until the loop above is done, since erasing there would break its iteration.
    // Only a count of exactly 0 leaves; an entry that started at 0 is at -1 by now and stays.
    for (size_t i = m_listBuffInfo.size(); i > 0; --i) {
        if (m_listBuffInfo[i - 1].m_nTurn == 0) {
            RemoveBuffIndex(i - 1);
        }
    }
}

void Buff::RemoveBuffIndex(size_t nIndex) {
    // Copied first, because the entry no longer exists after the deletion.
    const SKILL_TYPE eType = m_listBuffInfo[nIndex].m_eSkillType;
    DeleteBuffIndex(nIndex, true);
    if (m_cPlayer == nullptr) {
        return;
    }
    if (eType == SKILL_TYPE::BUFF_SHIELD) {
        m_cPlayer->SetShield(0.0f);
    } else if (eType == SKILL_TYPE::ACTION_STUN) {
        // Back to idle, which stays a stun while another stun entry remains.
        m_cPlayer->PlayAction(ACTION_STATE::IDLE, -1, -1);
    }
}

void Buff::DeleteBuffIndex(size_t nIndex, bool bRemoval) {
    UIBattle* screen = BattleManager::Instance().GetUIBattle();
    if (screen != nullptr && m_cPlayer != nullptr) {
        // The icon goes while its position still matches the entry's; the erase below then closes
        // the same gap in the list.
        screen->RemoveBuff(m_cPlayer->GetPlayerType(), static_cast<int32_t>(nIndex));
    }
    // Empty for entries whose effect was not kept by AttachEffect.
    if (EffectData* effect = m_listBuffInfo[nIndex].m_cEffectData.get()) {
        if (bRemoval) {
            effect->RemoveBuff();
        } else {
            ObjectManager::Instance().UnLoadEffect(effect->gameObject());
        }
    }
    m_listBuffInfo.erase(m_listBuffInfo.begin() + static_cast<std::ptrdiff_t>(nIndex));
}
