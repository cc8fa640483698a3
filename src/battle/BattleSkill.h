#pragma once

#include <cstdint>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/SkillValueParse.h"

class Player;
struct TableSkillInfo;

// Card use and its outcome on both clients: a use starts the card's action, the hit proposes a
// rolled outcome, and the first proposal back from the room is applied on both; turn ends deal the
// damage of timed debuffs.
class BattleSkill {
public:
    void Init() {}
    void Reset() { m_listApplyCardInfo.clear(); }

    SkillValueParse& GetSkillValueParse(int32_t nSkillValue);
    void UseCardReceiveEnemyInven(const ProtoUseCard& msg);
    void UseCardReceive(const ProtoUseCard& msg);
    // Rolls and proposes the outcome of a use unless it has been applied already.
    void ApplyCardSend(int32_t nUID, int32_t nSkillValue, int32_t nPacketIndex);
    void ApplyCardReceive(const ProtoApplyCard& msg);
    void TurnEndReceive(const ProtoTurnEnd& msg);

private:
    // The floating text of an applied row on its target, and the shake of a heavy hit.
    static void ShowOutcome(const Player& target, const TableSkillInfo& row, int32_t nBit, float fValue,
                            CARD_TYPE eCardType);
    // The damage of one ACTION_ATTACK_DAMAGE row, with its critical and passive flags.
    float RollDamage(const Player& user, const Player& target, size_t nRowIndex, int32_t& nBit) const;
    float RollValue(const Player& user, const TableSkillInfo& row, size_t nRowIndex, int32_t& nBit,
                    const Player& target) const;
    void ApplyEffect(Player& user, Player& target, const TableSkillInfo& row, int32_t nBit, float fValue,
                     bool bNormalAttack);
    void ReceiveDamage(Player& user, Player& target, int32_t nBit, float fValue, bool bNormalAttack);

    SkillValueParse m_cSkillValueParse;
    std::vector<ProtoClassApplyCardInfo> m_listApplyCardInfo;
};
