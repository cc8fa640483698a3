#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/SkillValueParse.h"

class BattleCore;
class Player;
struct TableSkillInfo;

// Card use and its outcome on both clients: a use starts the card's action, the hit proposes a
// rolled outcome, and the first proposal back from the room is applied on both; turn ends deal the
// damage of timed debuffs. An outcome or turn end must belong to a use in flight and carry values
// the rules could have rolled.
class BattleSkill {
public:
    void Init(BattleCore& core) { m_pCore = &core; }
    void Reset() {
        m_listApplyCardInfo.clear();
        m_listInFlight.clear();
    }

    SkillValueParse& GetSkillValueParse(int32_t nSkillValue);
    // Starts a use that is due: a stat card is proposed at once, the others play their action.
    void UseCardReceive(const ProtoUseCard& msg);
    // Rolls and proposes the outcome of a use unless it has been applied already.
    void ApplyCardSend(int32_t nUID, int32_t nSkillValue, int32_t nPacketIndex);
    // Empty when applied or a late copy of an applied one; else why it is impossible.
    std::string ApplyCardReceive(const ProtoApplyCard& msg);
    std::string TurnEndReceive(const ProtoTurnEnd& msg);

private:
    // A started use: what it is, and the numbers its outcome may be rolled from.
    struct InFlight {
        ProtoUseCard m_cUse;
        PACKET_INDEX_TYPE m_eKind = PACKET_INDEX_TYPE::NONE;
        float m_fAttack = 0.0f;
        float m_fHP = 0.0f;
        float m_fCriDmg = 0.0f;
    };

    // The floating text of an applied row on its target, and the shake of a heavy hit.
    void ShowOutcome(const Player& target, const TableSkillInfo& row, int32_t nBit, float fValue,
                     CARD_TYPE eCardType) const;
    void ShowText(const Player& target, const std::string& text, CARD_TYPE eCardType,
                  bool bCritical = false) const;
    // The damage of one ACTION_ATTACK_DAMAGE row, with its critical and passive flags.
    float RollDamage(const Player& user, const Player& target, size_t nRowIndex, int32_t& nBit) const;
    float RollValue(const Player& user, const TableSkillInfo& row, size_t nRowIndex, int32_t& nBit,
                    const Player& target) const;
    // The value of a row that does not depend on a roll (stat, buff sizes, counts, SP).
    float FixedValue(const SkillValueParse& parse, const Player& user, size_t nRowIndex) const;
    // Empty when every row's value is one the rules could roll for `flight`.
    std::string CheckOutcome(const InFlight& flight, const Player& user, const SkillValueParse& parse,
                             const ProtoApplyCard& msg) const;
    void ApplyEffect(Player& user, Player& target, const TableSkillInfo& row, int32_t nBit, float fValue,
                     bool bNormalAttack);
    void ReceiveDamage(Player& user, Player& target, int32_t nBit, float fValue, bool bNormalAttack);
    Player& TargetOf(Player& user, const TableSkillInfo& row) const;
    template <class Fn>
    void ForEachPassive(const Player& fighter, SKILL_TYPE eType, Fn&& fn) const;
    bool RollPassive(const Player& fighter, SKILL_TYPE eType) const;
    bool RollRate(int32_t nRate) const;
    std::string TextOf(int32_t nText) const;

    BattleCore* m_pCore = nullptr;
    SkillValueParse m_cSkillValueParse;
    std::vector<ProtoClassApplyCardInfo> m_listApplyCardInfo;
    std::vector<InFlight> m_listInFlight;
};
