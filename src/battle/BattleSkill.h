#pragma once

#include <cstdint>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/SkillValueParse.h"

// Card use and its outcome on both clients.
//
// Entry point for the battle rules: this applies the packet counters, the inventory mirror, the
// battle state and the turn end's SP income, which dispatch depends on. The battle rules fill in
// the outcome proposal, the skill and buff effects, the passed turn of a stunned normal attack,
// the action states and all that is shown; until then a started use is kept in the started-use
// list for them.
class BattleSkill {
public:
    void Init() {}
    void Reset();

    SkillValueParse& GetSkillValueParse(int32_t nSkillValue);
    void UseCardReceiveEnemyInven(const ProtoUseCard& msg);
    void UseCardReceive(const ProtoUseCard& msg);
    void ApplyCardReceive(const ProtoApplyCard& msg);
    void TurnEndReceive(const ProtoTurnEnd& msg);

    // The uses started since the battle loaded, in order.
    const std::vector<ProtoUseCard>& GetUseCardStarted() const { return m_listUseCardStarted; }

private:
    SkillValueParse m_cSkillValueParse;
    std::vector<ProtoUseCard> m_listUseCardStarted;
};
