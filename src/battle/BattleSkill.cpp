/*
 * Applies the relayed battle messages to the fighters: a card use, the outcome of that use, and
 * the end of a turn. A use is recorded in `m_listInFlight` and starts a motion, or for a stat card
 * goes straight to `ApplyCardSend`, which rolls one outcome per skill row and sends them without
 * touching a fighter. `ApplyCardReceive` then checks the returned outcomes against the recorded
 * use and only there changes HP, stats and buffs. A packet index kept per fighter and message type
 * lets the second copy of an outcome or turn end fall away. The steps share one parser,
 * `m_cSkillValueParse`, which each parse overwrites.
 */
#include "battle/BattleSkill.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleCore.h"
#include "battle/BattleRound.h"
#include "battle/Player.h"
#include "frame/UtilityClass.h"
#include "platform/engine/Log.h"
#include "tables/TableManager.h"

namespace {

// The skill set whose stun row gives the passive stun its length, and the bomb's.
constexpr int32_t kPassiveStunSkillID = 330011;
constexpr int32_t kBombStunSkillID = 330013;
// The floating texts of outcomes that did nothing, and of the passives.
constexpr int32_t kTextImmune = 200007;
constexpr int32_t kTextPassiveAttack = 400001;
constexpr int32_t kTextAbsoluteDefence = 400002;
constexpr int32_t kTextShareDamage = 400003;
constexpr int32_t kTextPassiveStun = 400004;
// Added to the row's own shake in `ShowOutcome`, so a critical hit shakes the camera even when its
// row has none.
constexpr float kCriticalShake = 20.0f;
constexpr float kBombShake = 50.0f;
// The flags an outcome row may carry.
constexpr int32_t kKnownBits = 1 | 2 | 4 | 8 | 16;
// Rolled values are whole numbers or table values; a copy worked out on another machine may differ
// in its last bits only.
constexpr float kValueTolerance = 0.01f;

// The action state a card plays: the normal attack swings, the others as their card row says.
ACTION_STATE ActionOf(const SkillValueParse& parse) {
    if (parse.IsNormalAttack()) {
        return ACTION_STATE::SKILL1;
    }
    return parse.m_cTableCardInfo != nullptr ? parse.m_cTableCardInfo->m_eActionState : ACTION_STATE::NONE;
}

// One outcome can carry several flags at once, such as a critical that also stuns, so flags are
// tested bit by bit and never compared whole.
bool Has(int32_t nBit, SKILL_BIT eFlag) {
    return (nBit & ToInt(eFlag)) != 0;
}

// A range test, so it depends on the order of the enum: a new stat type has to stand between these
// two to be counted.
bool IsStatSkill(SKILL_TYPE eType) {
    return eType >= SKILL_TYPE::STAT_ATTACK && eType <= SKILL_TYPE::STAT_CRITICAL_DAMAGE;
}

// The rows whose size is the table's value at the card's level.
bool IsTableValueSkill(SKILL_TYPE eType) {
    // Shield and heal are left out because `RollValue` sizes them from the user's HP. Both ranges
    // depend on the order of `SKILL_TYPE`.
    return (eType >= SKILL_TYPE::BUFF_ATTACK_UP && eType <= SKILL_TYPE::BUFF_REMOVE_DEBUFF &&
            eType != SKILL_TYPE::BUFF_SHIELD && eType != SKILL_TYPE::BUFF_HEAL) ||
           (eType >= SKILL_TYPE::ACTION_ATTACK_DOWN && eType <= SKILL_TYPE::ACTION_REMOVE_BUFF);
}

}  // namespace

// Returns the shared parser itself, so the next call changes what an earlier reference shows. A
// caller that needs its values across code that may parse again must take a copy.
SkillValueParse& BattleSkill::GetSkillValueParse(int32_t nSkillValue) {
    m_cSkillValueParse.Parse(m_pCore->Tables(), nSkillValue);
    return m_cSkillValueParse;
}

std::string BattleSkill::TextOf(int32_t nText) const {
    return m_pCore->Tables().GetText(nText);
}

void BattleSkill::ShowText(const Player& target, const std::string& text, CARD_TYPE eCardType,
                           bool bCritical) const {
    m_pCore->Events().OnText(target, text, eCardType, bCritical);
}

// A rate of 30 hits on draws 0 to 29; 0 never hits and 100 always does. The draw is taken even
// then, so each call moves the random stream on by one.
bool BattleSkill::RollRate(int32_t nRate) const {
    // A draw from 0 to 99 below `rate`.
    return m_pCore->GetRandom().Range(0, 100) < nRate;
}

// Falls back to the user when there is no opponent, so callers always get a fighter to work on.
Player& BattleSkill::TargetOf(Player& user, const TableSkillInfo& row) const {
    if (row.m_eTargetType != TARGET_TYPE::ENEMY) {
        return user;
    }
    Player* other = m_pCore->GetTargetUID(user.GetUID());
    return other != nullptr ? *other : user;
}

// The rows of the fighter's character passive of that type, in table order.
template <class Fn>
void BattleSkill::ForEachPassive(const Player& fighter, SKILL_TYPE eType, Fn&& fn) const {
    // An unknown character, or one without a passive list, simply has no rows: `fn` is not called
    // and no random draw is made.
    const TableManager& tables = m_pCore->Tables();
    const TableCharInfo* info = tables.GetChar(fighter.GetCharID());
    const std::vector<TableSkillInfo>* list =
        info != nullptr ? tables.GetPassiveSkillList(info->m_nPassiveSkillID) : nullptr;
    if (list == nullptr) {
        return;
    }
    for (const TableSkillInfo& row : *list) {
        // The type is tested first, so `fn` sees matching rows only; it returns false to stop the
        // walk.
        if (row.m_eSkillType == eType && !fn(row)) {
            return;
        }
    }
}

// The first of the fighter's passive rows of that type whose rate draw hits.
bool BattleSkill::RollPassive(const Player& fighter, SKILL_TYPE eType) const {
    // Each matching row gets its own draw until one hits: two rows of rate 50 leave a 25 in 100
    // chance of no hit. Without matching rows the answer is false.
    bool hit = false;
    ForEachPassive(fighter, eType, [this, &hit](const TableSkillInfo& row) {
        hit = RollRate(row.m_nRate);
        return !hit;
    });
    return hit;
}

// Starts a use without applying it. The received index is normally raised in `ApplyCardReceive`,
// so here it only tells whether the outcome of this use, or of a later one of the same kind, is
// already in.
void BattleSkill::UseCardReceive(const ProtoUseCard& msg) {
    BattleCore& core = *m_pCore;
    Player* user = core.GetPlayerUID(msg.nuid());
    const SkillValueParse parse = GetSkillValueParse(msg.nskillvalue());
    if (user == nullptr || user->GetPacketIndexReceive(parse.m_ePacketIndexType) >= msg.npacketindex()) {
        return;
    }
    // No outcome message follows a stunned swing, so the index is raised here instead of in
    // `ApplyCardReceive`, and the turn is closed by the same `NormalAttackEnd` call.
    if (parse.IsNormalAttack() && user->IsStun()) {
        // A stunned fighter passes its turn: no swing, no damage, the turn still ends.
        user->SetPacketIndexReceive(PACKET_INDEX_TYPE::NORMAL_ATTACK, msg.npacketindex());
        user->NormalAttackEnd();
        core.SetBattleState(BATTLE_STATE::BATTLE_ACTION);
        return;
    }
    // A swing implies a full gauge, so a client whose own gauge is still short of it is brought up
    // to the maximum.
    if (parse.IsNormalAttack() && user->GetSpeedGauge() < GameDefine::m_fSpeedGaugeMax) {
        user->SetSpeedGauge(GameDefine::m_fSpeedGaugeMax);
    }
    const ACTION_STATE eAction = ActionOf(parse);
    if (parse.m_eCardType != CARD_TYPE::STAT && !ActionState::IsSkillState(eAction)) {
        // Only an attack or buff motion ever reaches its hit; a card without one would hold the
        // battle in its action for good, so it is logged and does not start.
        Log::Error(UtilityClass::StrFormat("버프, 액션 카드 모션 없음! CardID: {0}", parse.m_nCardID));
        return;
    }
    // The entry must exist before `ApplyCardSend` runs or the motion starts, since
    // `ApplyCardReceive` refuses an outcome that has no matching use here.
    InFlight& flight = m_listInFlight.emplace_back();
    flight.m_cUse = msg;
    flight.m_eKind = parse.m_ePacketIndexType;
    // The stats at the start of the use. `CheckOutcome` takes the larger of these and the current
    // ones, so a buff that ends between use and outcome does not get a fair hit refused.
    flight.m_fAttack = user->GetBattleStat(STAT_TYPE::ATTACK);
    flight.m_fHP = user->GetStat(STAT_TYPE::HP);
    flight.m_fCriDmg = user->GetStat(STAT_TYPE::CRI_DMG);
    core.Events().OnCardEffect(*user, parse.m_nCardID, parse.m_nGrade, eAction, CARD_TIMING::USE);
    // A stat card has no motion to wait for: its outcome is rolled at once and the battle state
    // stays as it is.
    if (parse.m_eCardType == CARD_TYPE::STAT) {
        ApplyCardSend(msg.nuid(), msg.nskillvalue(), msg.npacketindex());
        return;
    }
    // The motion is handed the skill value and packet index, which together with the fighter's UID
    // identify the use when its outcome is made.
    user->PlayAction(eAction, msg.nskillvalue(), msg.npacketindex());
    core.SetBattleState(BATTLE_STATE::BATTLE_ACTION);
}

// Each client that handles the use can roll and send its own outcome, and the rolls may differ.
// The first one relayed is applied; the index test then drops the others, and here also saves
// sending one that comes too late.
void BattleSkill::ApplyCardSend(int32_t nUID, int32_t nSkillValue, int32_t nPacketIndex) {
    Player* user = m_pCore->GetPlayerUID(nUID);
    // `RollValue` and `RollDamage` read the shared parser directly, so nothing in the loop below
    // may parse another skill value.
    const SkillValueParse& parse = GetSkillValueParse(nSkillValue);
    if (user == nullptr || user->GetPacketIndexReceive(parse.m_ePacketIndexType) >= nPacketIndex) {
        return;
    }
    ProtoApplyCard msg;
    ProtoUseCard* use = msg.mutable_cusecard();
    use->set_nuid(nUID);
    use->set_nskillvalue(nSkillValue);
    use->set_npacketindex(nPacketIndex);
    // Every row gets an outcome, even a missed one, because the receiver pairs outcomes with rows
    // by position. All rows are rolled on the fighters as they stand now: an attack gain in one
    // row does not strengthen a damage row of the same card.
    for (size_t i = 0; i < parse.GetSkillCount(); ++i) {
        const TableSkillInfo& row = parse.GetSkillRow(i);
        const Player& target = TargetOf(*user, row);
        ProtoClassApplyCardInfo& outcome = *msg.add_listapplyinfo();
        int32_t bit = 0;
        float value = 0.0f;
        // Immunity is decided before the rate, so an immune target costs no random draw. Immune
        // and missed rows keep the value 0.
        if (row.m_eBuffType == BUFF_TYPE::DEBUFF &&
            target.GetBuff().GetBuffInfo(SKILL_TYPE::BUFF_IMMUN) != nullptr) {
            bit = ToInt(SKILL_BIT::IMMUN);
        } else if (!RollRate(row.m_nRate)) {
            bit = ToInt(SKILL_BIT::MISS);
        } else {
            // May add flags to `bit`, so the flags are stored only after this call.
            value = RollValue(*user, row, i, bit, target);
        }
        outcome.set_nbit(bit);
        outcome.set_fvalue(value);
    }
    m_pCore->Send(msg);
}

// The part of a row's size that needs no random draw. The sender and `CheckOutcome` both use it,
// which is why the check can demand the same value back.
float BattleSkill::FixedValue(const SkillValueParse& parse, const Player& user, size_t nRowIndex) const {
    const SKILL_TYPE eType = parse.GetSkillRow(nRowIndex).m_eSkillType;
    float v = parse.GetSkillValue(user, nRowIndex);
    if (IsStatSkill(eType)) {
        // The comparison turns a stat type into a skill type by adding `STAT_ATTACK`, so both
        // enums must list the stats in the same order. A value of 20 becomes 22 on the character's
        // own stat.
        const TableCharInfo* info = m_pCore->Tables().GetChar(user.GetCharID());
        // A stat card of the character's own stat is 10 % stronger.
        if (info != nullptr && ToInt(eType) == ToInt(info->m_eStatType) + ToInt(SKILL_TYPE::STAT_ATTACK)) {
            v = v + v * 0.1f;
        }
        // HP is kept whole: 12 on a character whose own stat is HP gives 13.2 and is rounded to
        // 13.
        return eType == SKILL_TYPE::STAT_HP ? RoundHalfEven(v) : v;
    }
    // Other types carry no size of their own and give 0, which the receiver then expects as well.
    return IsTableValueSkill(eType) ? v : 0.0f;
}

float BattleSkill::RollValue(const Player& user, const TableSkillInfo& row, size_t nRowIndex, int32_t& nBit,
                             const Player& target) const {
    const SKILL_TYPE eType = row.m_eSkillType;
    // The table value is a percentage of the user's HP stat, whoever the target is: 15 with 1000
    // HP gives 150.
    if (eType == SKILL_TYPE::BUFF_SHIELD || eType == SKILL_TYPE::BUFF_HEAL) {
        return RoundHalfEven(user.GetStat(STAT_TYPE::HP) * m_cSkillValueParse.GetSkillValue(user, nRowIndex) *
                             0.01f);
    }
    if (eType == SKILL_TYPE::ACTION_ATTACK_DAMAGE) {
        return RollDamage(user, target, nRowIndex, nBit);
    }
    return FixedValue(m_cSkillValueParse, user, nRowIndex);
}

// Works in a fixed order: attack less defence, critical, damage-up, then the passives, which only
// set flags. With attack 200, skill value 1.5 and defence 100 the hit is 200; a critical damage of
// 50 makes it 300, and a damage-up of 0.2 makes it 360.
float BattleSkill::RollDamage(const Player& user, const Player& target, size_t nRowIndex,
                              int32_t& nBit) const {
    const SkillValueParse& parse = m_cSkillValueParse;
    // Defence can never cancel a hit completely: at least 1 is left before the later factors.
    float d = std::max(
        1.0f, RoundHalfEven(user.GetBattleStat(STAT_TYPE::ATTACK) * parse.GetSkillValue(user, nRowIndex) -
                            target.GetBattleStat(STAT_TYPE::DEFENSE)));
    // The comparison is strict, so a rate of 0 never gives a critical and 100 always does.
    if (user.GetBattleStat(STAT_TYPE::CRI_RATE) > static_cast<float>(m_pCore->GetRandom().Range(0, 100))) {
        d = RoundHalfEven(d + d * user.GetStat(STAT_TYPE::CRI_DMG) * 0.01f);
        nBit |= ToInt(SKILL_BIT::CRITICAL);
    }
    d = d + RoundHalfEven(d * m_pCore->GetDamageUp());
    const Buff& targetBuff = target.GetBuff();
    // The passive is drawn last in this condition, so a skill card, or a target already stunned or
    // immune, uses no draw for it.
    if (parse.IsNormalAttack() && targetBuff.GetBuffInfo(SKILL_TYPE::ACTION_STUN) == nullptr &&
        targetBuff.GetBuffInfo(SKILL_TYPE::BUFF_IMMUN) == nullptr &&
        RollPassive(user, SKILL_TYPE::PASSIVE_STUN)) {
        nBit |= ToInt(SKILL_BIT::PASSIVE_STUN);
    }
    // The damage stays in the value; `ApplyCardReceive` skips the whole row on this flag, and with
    // it any critical or stun. Skill cards can be stopped this way too, not just normal attacks.
    if (RollPassive(target, SKILL_TYPE::PASSIVE_ABSOLUTE_DEFENCE)) {
        nBit |= ToInt(SKILL_BIT::PASSIVE_ABSOLUTE_DEFENCE);
    }
    return d;
}

// Returns an empty string for an outcome the user could have rolled, otherwise a description of
// the mismatch. It changes nothing, so a refused message leaves no trace on the fighters.
std::string BattleSkill::CheckOutcome(const InFlight& flight, const Player& user,
                                      const SkillValueParse& parse, const ProtoApplyCard& msg) const {
    if (static_cast<size_t>(msg.listapplyinfo_size()) != parse.GetSkillCount()) {
        return UtilityClass::StrFormat("{0} outcomes for the {1} rows of card {2}", msg.listapplyinfo_size(),
                                       parse.GetSkillCount(), parse.m_nCardID);
    }
    for (size_t i = 0; i < parse.GetSkillCount(); ++i) {
        const TableSkillInfo& row = parse.GetSkillRow(i);
        const ProtoClassApplyCardInfo& outcome = msg.listapplyinfo(static_cast<int>(i));
        const float value = outcome.fvalue();
        // NaN has to be caught here, because both range comparisons at the end of the loop would
        // be false for it.
        if ((outcome.nbit() & ~kKnownBits) != 0 || !std::isfinite(value) || value < 0.0f) {
            return UtilityClass::StrFormat("row {0} of card {1} has flags {2} and value {3}",
                                           std::vector<FormatArg>{i, parse.m_nCardID, outcome.nbit(), value});
        }
        // These rows have no effect when applied, so their value is not held to the row's range.
        if (Has(outcome.nbit(), SKILL_BIT::IMMUN) || Has(outcome.nbit(), SKILL_BIT::MISS)) {
            continue;
        }
        float low = 0.0f;
        float high = 0.0f;
        const SKILL_TYPE eType = row.m_eSkillType;
        const float size = parse.GetSkillValue(user, i);
        if (eType == SKILL_TYPE::ACTION_ATTACK_DAMAGE) {
            // The strongest hit the user could have rolled since the use started: no defence in
            // the way, a critical, and the damage-up now in force.
            const float attack = std::max(flight.m_fAttack, user.GetBattleStat(STAT_TYPE::ATTACK));
            // Taken as the larger of then and now, as for the attack.
            const float criDmg = std::max(flight.m_fCriDmg, user.GetStat(STAT_TYPE::CRI_DMG));
            float d = std::max(1.0f, RoundHalfEven(attack * size));
            // A negative critical damage would make a critical weaker than a plain hit, so it
            // counts as 0 and the bound still covers the plain hit. With attack 200, skill value
            // 1.5, critical damage 50 and damage-up 0.2 the bound goes 300, 450, 540.
            d = RoundHalfEven(d + d * std::max(0.0f, criDmg) * 0.01f);
            low = 1.0f;
            high = d + RoundHalfEven(d * m_pCore->GetDamageUp());
        } else if (eType == SKILL_TYPE::BUFF_SHIELD || eType == SKILL_TYPE::BUFF_HEAL) {
            // Only the upper end is set; `low` stays 0, since the HP at the moment of the roll is
            // not known exactly.
            const float hp = std::max(flight.m_fHP, user.GetStat(STAT_TYPE::HP));
            high = RoundHalfEven(hp * size * 0.01f);
        } else {
            // Nothing random goes into these rows, so the range shrinks to a single value, give or
            // take the tolerance.
            low = high = FixedValue(parse, user, i);
        }
        if (value < low - kValueTolerance || value > high + kValueTolerance) {
            return UtilityClass::StrFormat("row {0} of card {1} has value {2}, outside {3} to {4}",
                                           std::vector<FormatArg>{i, parse.m_nCardID, value, low, high});
        }
    }
    return {};
}

// Returns an empty string when the outcome was applied or was a repeat, otherwise the reason it
// was refused.
std::string BattleSkill::ApplyCardReceive(const ProtoApplyCard& msg) {
    BattleCore& core = *m_pCore;
    const ProtoUseCard& use = msg.cusecard();
    Player* user = core.GetPlayerUID(use.nuid());
    // The parse is copied: effects below may parse other values on the shared parser.
    const SkillValueParse parse = GetSkillValueParse(use.nskillvalue());
    if (user == nullptr) {
        return UtilityClass::StrFormat("names fighter {0}, who is in neither slot", use.nuid());
    }
    // Must come before the search below: the applied outcome has removed its use from the list, so
    // a repeat would otherwise be reported as having none.
    if (user->GetPacketIndexReceive(parse.m_ePacketIndexType) >= use.npacketindex()) {
        // The other client's copy of an outcome already applied.
        return {};
    }
    // All three numbers must match, so an outcome cannot settle a different use of the same
    // fighter.
    const auto found = std::find_if(m_listInFlight.begin(), m_listInFlight.end(), [&use](const InFlight& f) {
        return f.m_cUse.nuid() == use.nuid() && f.m_cUse.nskillvalue() == use.nskillvalue() &&
               f.m_cUse.npacketindex() == use.npacketindex();
    });
    if (found == m_listInFlight.end()) {
        return UtilityClass::StrFormat("no use {0} number {1} of fighter {2} is in flight", use.nskillvalue(),
                                       use.npacketindex(), use.nuid());
    }
    if (std::string fault = CheckOutcome(*found, *user, parse, msg); !fault.empty()) {
        return fault;
    }
    // Nothing has been changed up to here, so a refused outcome leaves its use in flight for a
    // valid one. The use is closed before the effects run.
    m_listInFlight.erase(found);
    user->SetPacketIndexReceive(parse.m_ePacketIndexType, use.npacketindex());
    for (size_t i = 0; i < parse.GetSkillCount(); ++i) {
        const TableSkillInfo& row = parse.GetSkillRow(i);
        const ProtoClassApplyCardInfo& outcome = msg.listapplyinfo(static_cast<int>(i));
        const int32_t bit = outcome.nbit();
        Player& target = TargetOf(*user, row);
        if (Has(bit, SKILL_BIT::IMMUN)) {
            ShowText(target, TextOf(kTextImmune), CARD_TYPE::BUFF);
            continue;
        }
        if (Has(bit, SKILL_BIT::MISS)) {
            ShowText(target, UtilityClass::StrFormat("{0} Miss", TextOf(ToInt(row.m_eSkillType))),
                     parse.m_eCardType);
            continue;
        }
        // Leaves the row before `ApplyEffect` and `AddBuff`, so neither the damage nor a buff
        // entry reaches the target.
        if (Has(bit, SKILL_BIT::PASSIVE_ABSOLUTE_DEFENCE)) {
            ShowText(target, TextOf(kTextAbsoluteDefence), CARD_TYPE::BUFF);
            continue;
        }
        const float value = outcome.fvalue();
        ApplyEffect(*user, target, row, bit, value, parse.IsNormalAttack());
        // Separate from `ApplyEffect`: a row with a buff type gets an entry here, and for types
        // without a case in that switch the entry is the whole effect.
        if (row.m_eBuffType != BUFF_TYPE::NONE) {
            target.GetBuff().AddBuff(user, parse.m_nSkillID, row.m_eSkillType, value);
        }
        ShowOutcome(target, row, bit, value, parse.m_eCardType);
    }
    core.Events().OnCardEffect(*user, parse.m_nCardID, parse.m_nGrade, ActionOf(parse), CARD_TIMING::APPLY);
    core.Events().OnCardsChanged(*user);
    // A normal attack also ends the turn. A stat card needs neither branch, as it never moved the
    // battle into its action state.
    if (parse.IsNormalAttack()) {
        user->NormalAttackEnd();
    } else if (parse.m_eCardType != CARD_TYPE::STAT && core.GetBattleState() == BATTLE_STATE::BATTLE_ACTION) {
        // The action ends with its outcome, on every client at the same message; its motion plays on.
        core.SetBattleState(BATTLE_STATE::BATTLE_DOING);
    }
    return {};
}

void BattleSkill::ShowOutcome(const Player& target, const TableSkillInfo& row, int32_t nBit, float fValue,
                              CARD_TYPE eCardType) const {
    const bool critical = Has(nBit, SKILL_BIT::CRITICAL);
    std::string text;
    // The number of the skill type doubles as the id of its text.
    const std::string name = TextOf(ToInt(row.m_eSkillType));
    if (row.m_eTextTypeDamage == SKILL_TEXT_TYPE::NONE) {
        text = name;
    } else {
        std::string amount = UtilityClass::ToString(fValue);
        if (row.m_eTextTypeDamage == SKILL_TEXT_TYPE::PERSENT) {
            amount = UtilityClass::StrFormat("{0}%", amount);
        }
        text = UtilityClass::StrFormat("{0}{1} {2}", critical ? "CRITICAL\n" : "", name, amount);
    }
    ShowText(target, text, eCardType, critical);
    // A row shake of 10 becomes 30 on a critical; a sum of 0 raises no event.
    const float shake = row.m_fCameraShake + (critical ? kCriticalShake : 0.0f);
    if (shake > 0.0f) {
        m_pCore->Events().OnCameraShake(shake);
    }
}

void BattleSkill::ApplyEffect(Player& user, Player& target, const TableSkillInfo& row, int32_t nBit,
                              float fValue, bool bNormalAttack) {
    switch (row.m_eSkillType) {
        case SKILL_TYPE::STAT_ATTACK:
            target.SetStat(STAT_TYPE::ATTACK, target.GetStat(STAT_TYPE::ATTACK) + fValue);
            break;
        case SKILL_TYPE::STAT_SPEED:
            target.SetStat(STAT_TYPE::SPEED, target.GetStat(STAT_TYPE::SPEED) + fValue);
            break;
        case SKILL_TYPE::STAT_DEFENCE:
            target.SetStat(STAT_TYPE::DEFENSE, target.GetStat(STAT_TYPE::DEFENSE) + fValue);
            break;
        case SKILL_TYPE::STAT_CRITICAL_RATE:
            target.SetStat(STAT_TYPE::CRI_RATE, target.GetStat(STAT_TYPE::CRI_RATE) + fValue);
            break;
        case SKILL_TYPE::STAT_CRITICAL_DAMAGE:
            target.SetStat(STAT_TYPE::CRI_DMG, target.GetStat(STAT_TYPE::CRI_DMG) + fValue);
            break;
        // The HP stat and the current HP grow by the same amount: 700 of 1000 with a gain of 100
        // becomes 800 of 1100. `SetHPCur` takes a change, not a new level, which is why damage is
        // passed to it as a negative number.
        case SKILL_TYPE::STAT_HP:
            target.SetStat(STAT_TYPE::HP, target.GetStat(STAT_TYPE::HP) + fValue);
            target.SetHPCur(fValue);
            m_pCore->Events().HoldAt(TUTORIAL_STEP::USE_CARD_HP);
            break;
        case SKILL_TYPE::BUFF_SHIELD:
            target.SetShield(fValue);
            break;
        case SKILL_TYPE::BUFF_HEAL:
            target.SetHPCur(fValue);
            break;
        case SKILL_TYPE::BUFF_REMOVE_DEBUFF:
            // Rounded before the cast, because the cast alone cuts off the fraction and would turn
            // 2.99 into 2.
            target.GetBuff().RemoveBuffCount(static_cast<int32_t>(RoundHalfEven(fValue)), BUFF_TYPE::DEBUFF);
            break;
        case SKILL_TYPE::ACTION_ATTACK_DAMAGE:
            ReceiveDamage(user, target, nBit, fValue, bNormalAttack);
            break;
        case SKILL_TYPE::ACTION_SP:
            target.SetSP(target.GetSP() + static_cast<int32_t>(RoundHalfEven(fValue)));
            break;
        case SKILL_TYPE::ACTION_REMOVE_BUFF:
            target.GetBuff().RemoveBuffCount(static_cast<int32_t>(RoundHalfEven(fValue)), BUFF_TYPE::BUFF);
            break;
        default:
            // Ups, downs, immunity, stun, bombs and poison work through their buff entry.
            break;
    }
}

// Lands a hit whose size and flags are already settled in the message. No random draw is made
// here, so clients applying the same message get the same result.
void BattleSkill::ReceiveDamage(Player& user, Player& target, int32_t nBit, float fValue,
                                bool bNormalAttack) {
    target.SetHPCur(-fValue);
    target.PlayAction(ACTION_STATE::DAMAGE, -1, -1);
    if (bNormalAttack) {
        // Runs after the damage was rolled, so the gain counts from the next hit on. Returning
        // true lets every matching row add its own amount.
        ForEachPassive(user, SKILL_TYPE::PASSIVE_STAT_ATTACK, [this, &user](const TableSkillInfo& row) {
            user.SetStat(STAT_TYPE::ATTACK, user.GetStat(STAT_TYPE::ATTACK) + row.m_fValue1);
            ShowText(user, UtilityClass::StrFormat("{0} {1}", TextOf(kTextPassiveAttack), row.m_fValue1),
                     CARD_TYPE::STAT);
            return true;
        });
    }
    ForEachPassive(target, SKILL_TYPE::PASSIVE_SHARE_DAMAGE, [this, &user, fValue](const TableSkillInfo&) {
        // A tenth of the hit, rounded down, goes back to the attacker, while the target still
        // takes all of it: a hit of 57 returns 5, and one below 10 returns 0.
        const float shared = std::floor(fValue * 0.1f);
        user.SetHPCur(-shared);
        ShowText(user, UtilityClass::StrFormat("{0} {1}", TextOf(kTextShareDamage), shared),
                 CARD_TYPE::ACTION);
        return true;
    });
    if (Has(nBit, SKILL_BIT::PASSIVE_STUN)) {
        target.GetBuff().AddBuff(&user, kPassiveStunSkillID, SKILL_TYPE::ACTION_STUN, 0.0f);
        ShowText(target, TextOf(kTextPassiveStun), CARD_TYPE::ACTION);
    }
    m_pCore->Events().HoldAt(TUTORIAL_STEP::USE_CARD_ATTACK_3);
    m_pCore->Events().OnHit(target);
}

// Ends a turn in three steps: drop a repeat, compare the message with this client's own reckoning,
// then apply the buff effects and reset the fighter for its next turn. An empty string means
// applied or repeated, as in `ApplyCardReceive`.
std::string BattleSkill::TurnEndReceive(const ProtoTurnEnd& msg) {
    BattleCore& core = *m_pCore;
    Player* fighter = core.GetPlayerUID(msg.nuid());
    if (fighter == nullptr) {
        return UtilityClass::StrFormat("names fighter {0}, who is in neither slot", msg.nuid());
    }
    const int32_t applied = fighter->GetPacketIndexReceive(PACKET_INDEX_TYPE::TURN_END);
    if (applied >= msg.npacketindex()) {
        // The other client's copy of a turn end already applied.
        return {};
    }
    // Turn ends may not skip a number: after turn end 4 only 5 is accepted, and only while the
    // fighter still owes one.
    if (!fighter->IsTurnEndOwed() || msg.npacketindex() != applied + 1) {
        return UtilityClass::StrFormat("turn end {0} of fighter {1} follows no turn (turn end {2} applied)",
                                       msg.npacketindex(), msg.nuid(), applied);
    }
    // Every client works out the same entries at the same turn: the sender's must be those.
    const std::vector<ProtoClassTurnEndBuff>& expected = fighter->GetTurnEndBuff();
    // The sizes are compared first because `std::equal` walks the message's list for as many
    // entries as `expected` has.
    const bool same = static_cast<size_t>(msg.listbuff_size()) == expected.size() &&
                      std::equal(expected.begin(), expected.end(), msg.listbuff().begin(),
                                 [](const ProtoClassTurnEndBuff& mine, const ProtoClassTurnEndBuff& theirs) {
                                     return mine.nskillvalue() == theirs.nskillvalue() &&
                                            mine.bimmun() == theirs.bimmun() &&
                                            std::isfinite(theirs.fvalue()) &&
                                            std::fabs(mine.fvalue() - theirs.fvalue()) <= kValueTolerance;
                                 });
    if (!same) {
        return UtilityClass::StrFormat(
            "turn end {0} of fighter {1} carries {2} effects that its buffs do not give", msg.npacketindex(),
            msg.nuid(), msg.listbuff_size());
    }
    // The index is raised and the debt settled before any effect, so this turn end cannot be
    // applied twice.
    fighter->SetPacketIndexReceive(PACKET_INDEX_TYPE::TURN_END, msg.npacketindex());
    fighter->PayTurnEnd();
    for (const ProtoClassTurnEndBuff& entry : msg.listbuff()) {
        if (entry.bimmun()) {
            ShowText(*fighter, TextOf(kTextImmune), CARD_TYPE::BUFF);
            continue;
        }
        const SkillValueParse& parse = GetSkillValueParse(entry.nskillvalue());
        const std::vector<TableSkillInfo>* rows = core.Tables().GetPassiveSkillList(parse.m_nSkillID);
        // An entry without a table row behind it is passed over with no effect and no text.
        if (rows == nullptr || parse.m_nIndex >= static_cast<int32_t>(rows->size())) {
            continue;
        }
        const TableSkillInfo& row = (*rows)[static_cast<size_t>(parse.m_nIndex)];
        // A bomb costs HP and also stuns, with the fighter itself entered as the source of the
        // stun; continued damage only costs HP.
        if (row.m_eSkillType == SKILL_TYPE::ACTION_BOMB) {
            fighter->SetHPCur(-entry.fvalue());
            fighter->GetBuff().AddBuff(fighter, kBombStunSkillID, SKILL_TYPE::ACTION_STUN, 0.0f);
            core.Events().OnBomb(*fighter);
            core.Events().OnCameraShake(kBombShake);
        } else if (row.m_eSkillType == SKILL_TYPE::ACTION_CONTINUE_DAMAGE) {
            fighter->SetHPCur(-entry.fvalue());
        }
        const TableCardInfo* card = core.Tables().GetCard(parse.m_nCardID);
        ShowText(*fighter,
                 UtilityClass::StrFormat("{0} {1}", TextOf(ToInt(row.m_eSkillType)), entry.fvalue()),
                 card != nullptr ? card->m_eCardType : CARD_TYPE::NONE);
    }
    if (msg.listbuff_size() > 0) {
        core.Events().OnCardsChanged(*fighter);
    }
    // Comes after the buff effects and also happens on a turn without any: the gauge starts again
    // from empty and the fighter gains its SP for the turn.
    fighter->SetSpeedGauge(0.0f);
    fighter->SetSP(fighter->GetSP() + fighter->GetSPUp());
    // A fighter that died of its own buffs must not set the battle running again.
    if (!fighter->IsDie()) {
        core.SetBattleState(BATTLE_STATE::BATTLE_DOING);
    }
    return {};
}
