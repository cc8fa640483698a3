#pragma once

#include <cstdint>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/BuffInfo.h"

// A fighter's active buffs and debuffs in order of arrival: the only place timed effects live.
// Battle stats read their ups and downs here, stun and immunity are entries of it, and the
// holder's turn ends tick it.
class Buff {
public:
    void Init() {}
    // Binds the list to its holder and drops every entry without end effects.
    void Reset(Player* holder);
    // A new entry replaces one of the same type (its value and a fresh turn count).
    void AddBuff(Player* actor, int32_t nSkillID, SKILL_TYPE eType, float fValue);
    // The first entry of that type, or nullptr.
    const BuffInfo* GetBuffInfo(SKILL_TYPE eType) const;
    float GetBuffValue(SKILL_TYPE eType) const;
    // Removes the first entry of that type with its end effects.
    void RemoveBuffSkillType(SKILL_TYPE eType);
    // Removes, with end effects, the first entry of that kind, `nCount` times.
    void RemoveBuffCount(int32_t nCount, BUFF_TYPE eKind);
    // The holder's turn end: every entry loses a turn, continuing damage and a bomb at exactly 0
    // go into `out`, and the entries at 0 leave.
    void ProcessTurn(std::vector<ProtoClassTurnEndBuff>& out);

    const std::vector<BuffInfo>& GetList() const { return m_listBuffInfo; }

private:
    void RemoveBuffIndex(size_t nIndex);
    // Takes the entry off; `bRemoval` when it ended by the rules rather than being replaced.
    void DeleteBuffIndex(size_t nIndex, bool bRemoval);

    Player* m_cPlayer = nullptr;
    std::vector<BuffInfo> m_listBuffInfo;
};
