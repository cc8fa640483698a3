/*
 * Carries a card or normal attack from its use to its outcome, and deals timed damage at turn
 * ends. An accepted use starts the card's motion, or for a stat card goes straight to the roll;
 * the roll puts one outcome per skill row into a message, and health, stats and buffs change when
 * that message comes back. The packet index recorded on the fighter per packet type ties the steps
 * together: a message whose index is not above it is dropped, so the first outcome to arrive
 * counts and repeats do nothing. All steps share one parser, which each parse overwrites. Drawing
 * on the screen is optional throughout, so the rules also run without one.
 */
#include "battle/BattleSkill.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleManager.h"
#include "battle/BattleRound.h"
#include "battle/Player.h"
#include "battle_ui/UIBattle.h"
#include "frame/SoundManager.h"
#include "frame/TutorialManager.h"
#include "frame/UtilityClass.h"
#include "net/PhotonData_ProtoApplyCard.h"
#include "net/PhotonManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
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
// Added to the row's own shake on a critical, so a row with a shake of 0 still shakes by 20.
constexpr float kCriticalShake = 20.0f;
constexpr float kBombShake = 50.0f;

// May be null; every use below checks it, and no rule may depend on a screen being there.
UIBattle* Screen() {
    return BattleManager::Instance().GetUIBattle();
}

std::string TextOf(int32_t nText) {
    return TableManager::Instance().GetText(nText);
}

// The number of the skill type doubles as its text ID, so renumbering the enum changes the names
// shown.
std::string SkillName(SKILL_TYPE eType) {
    return TextOf(ToInt(eType));
}

void ShowText(const Player& target, const std::string& text, CARD_TYPE eCardType, bool bCritical = false) {
    if (UIBattle* screen = Screen()) {
        screen->ShowDamage(target, text, eCardType, bCritical);
    }
}

void ShowEffects(const Player& user, const SkillValueParse& parse, ACTION_STATE eAction,
                 CARD_TIMING eTiming) {
    if (UIBattle* screen = Screen()) {
        screen->ShowEffectCharAni(user, eAction, eTiming);
        screen->ShowEffectCardSkill(user, parse.m_nCardID, parse.m_nGrade, eTiming);
    }
}

// The action state a card plays: the normal attack swings, the others as their card row says.
ACTION_STATE ActionOf(const SkillValueParse& parse) {
    if (parse.IsNormalAttack()) {
        return ACTION_STATE::SKILL1;
    }
    return parse.m_cTableCardInfo != nullptr ? parse.m_cTableCardInfo->m_eActionState : ACTION_STATE::NONE;
}

bool Has(int32_t nBit, SKILL_BIT eFlag) {
    return (nBit & ToInt(eFlag)) != 0;
}

// A range test on the enum's order: a type inserted between the two ends is treated as a stat
// skill.
bool IsStatSkill(SKILL_TYPE eType) {
    return eType >= SKILL_TYPE::STAT_ATTACK && eType <= SKILL_TYPE::STAT_CRITICAL_DAMAGE;
}

// A draw from 0 to 99 below `rate`.
bool RollRate(int32_t nRate) {
    // A rate of 30 hits on the draws 0 to 29; 100 or more hits on every draw and 0 on none.
    return Random::Range(0, 100) < nRate;
}

// Every target type other than ENEMY resolves to the user. The user also stands in when no
// opponent is found, because the callers need a reference.
Player& TargetOf(Player& user, const TableSkillInfo& row) {
    if (row.m_eTargetType != TARGET_TYPE::ENEMY) {
        return user;
    }
    Player* other = BattleManager::Instance().GetTargetUID(user.GetUID());
    return other != nullptr ? *other : user;
}

// The rows of the fighter's character passive of that type, in table order.
template <class Fn>
void ForEachPassive(const Player& fighter, SKILL_TYPE eType, Fn&& fn) {
    // A character without a table row or without a passive list simply has no passives: `fn` is
    // not called.
    const TableCharInfo* info = TableManager::Instance().GetChar(fighter.GetCharID());
    if (info == nullptr) {
        return;
    }
    const std::vector<TableSkillInfo>* list =
        TableManager::Instance().GetPassiveSkillList(info->m_nPassiveSkillID);
    if (list == nullptr) {
        return;
    }
    // `fn` returns true to go on to the next matching row and false to stop; rows of other types
    // are passed over without calling it.
    for (const TableSkillInfo& row : *list) {
        if (row.m_eSkillType == eType && !fn(row)) {
            return;
        }
    }
}

// The first of the fighter's passive rows of that type whose rate draw hits.
bool RollPassive(const Player& fighter, SKILL_TYPE eType) {
    bool hit = false;
    // Each matching row draws for itself until one hits, so two rows of rate 50 hit in 75 of 100
    // cases. The number of draws taken from the shared generator therefore depends on the results.
    ForEachPassive(fighter, eType, [&hit](const TableSkillInfo& row) {
        hit = RollRate(row.m_nRate);
        return !hit;
    });
    return hit;
}

}  // namespace

// The result refers to the one shared parser, so the next call changes what an earlier reference
// shows. Copy it if anything in between may parse another value.
SkillValueParse& BattleSkill::GetSkillValueParse(int32_t nSkillValue) {
    m_cSkillValueParse.Parse(nSkillValue);
    return m_cSkillValueParse;
}

// Repeats the card's click in the user's inventory for a use that came in by message. The packet
// index is compared but not recorded, so UseCardReceive still accepts the same message.
void BattleSkill::UseCardReceiveEnemyInven(const ProtoUseCard& msg) {
    BattleManager& battle = BattleManager::Instance();
    Player* user = battle.GetPlayerUID(msg.nuid());
    const SkillValueParse& parse = GetSkillValueParse(msg.nskillvalue());
    if (user == nullptr || parse.IsNormalAttack()) {
        return;
    }
    // The enemy's cards are clicked here on every new use, those of the other fighter only while
    // the battle is being rejoined.
    if (user->GetPacketIndexReceive(parse.m_ePacketIndexType) < msg.npacketindex() &&
        (user->GetPlayerType() == PLAYER_TYPE::ENEMY || battle.GetReJoin())) {
        user->OnClickCardItem(BATTLE_CARD_UI_TYPE::INVEN, parse.m_nIndex);
    }
}

// Starts a use without changing health or buffs. Except for a stunned attack the packet index
// stays unrecorded here: ApplyCardReceive records it with the outcome, and recording it earlier
// would make ApplyCardSend and ApplyCardReceive drop this very use.
void BattleSkill::UseCardReceive(const ProtoUseCard& msg) {
    BattleManager& battle = BattleManager::Instance();
    Player* user = battle.GetPlayerUID(msg.nuid());
    const SkillValueParse& parse = GetSkillValueParse(msg.nskillvalue());
    if (user == nullptr || user->GetPacketIndexReceive(parse.m_ePacketIndexType) >= msg.npacketindex()) {
        return;
    }
    if (parse.IsNormalAttack() && user->IsStun()) {
        // A stunned fighter passes its turn: no swing, no damage, the turn still ends.
        user->SetPacketIndexReceive(PACKET_INDEX_TYPE::NORMAL_ATTACK, msg.npacketindex());
        // No outcome message follows a passed turn, so the two things ApplyCardReceive would do,
        // recording the index and ending the attack, are done in this branch.
        user->NormalAttackEnd();
        battle.SetBattleState(BATTLE_STATE::BATTLE_ACTION);
        return;
    }
    // The use itself shows that the fighter's turn has come, so a gauge that still lags behind
    // here is filled up to match.
    if (parse.IsNormalAttack() && user->GetSpeedGauge() < GameDefine::m_fSpeedGaugeMax) {
        user->SetSpeedGauge(GameDefine::m_fSpeedGaugeMax);
    }
    const ACTION_STATE eAction = ActionOf(parse);
    ShowEffects(*user, parse, eAction, CARD_TIMING::USE);
    // Stat cards have no motion to wait for; the roll is sent at once and the battle state stays
    // as it is.
    if (parse.m_eCardType == CARD_TYPE::STAT) {
        ApplyCardSend(msg.nuid(), msg.nskillvalue(), msg.npacketindex());
        return;
    }
    // Only an attack or buff motion ever reaches its hit and its end; a card without one would hold
    // the battle in its action for good, so it is logged and does not start.
    if (!ActionState::IsSkillState(eAction)) {
        Log::Error(UtilityClass::StrFormat("버프, 액션 카드 모션 없음! CardID: {0}", parse.m_nCardID));
        return;
    }
    // The skill value and packet index travel with the motion, so its hit can name the use whose
    // outcome is to be rolled.
    user->PlayAction(eAction, msg.nskillvalue(), msg.npacketindex());
    battle.SetBattleState(BATTLE_STATE::BATTLE_ACTION);
}

// Rolls every row of the use and sends the result; nothing is applied here. If an outcome for this
// index has already been applied, the check below ends the call before any draw is made.
void BattleSkill::ApplyCardSend(int32_t nUID, int32_t nSkillValue, int32_t nPacketIndex) {
    Player* user = BattleManager::Instance().GetPlayerUID(nUID);
    const SkillValueParse& parse = GetSkillValueParse(nSkillValue);
    if (user == nullptr || user->GetPacketIndexReceive(parse.m_ePacketIndexType) >= nPacketIndex) {
        return;
    }
    m_listApplyCardInfo.clear();
    for (size_t i = 0; i < parse.GetSkillCount(); ++i) {
        const TableSkillInfo& row = parse.GetSkillRow(i);
        const Player& target = TargetOf(*user, row);
        // Every row adds an entry, even when it misses or is blocked, because ApplyCardReceive
        // matches outcomes to rows by position alone.
        ProtoClassApplyCardInfo& outcome = m_listApplyCardInfo.emplace_back();
        int32_t bit = 0;
        float value = 0.0f;
        // Immunity is tested before the rate, so a blocked debuff shows as immune and not as a
        // miss, and takes no random draw.
        if (row.m_eBuffType == BUFF_TYPE::DEBUFF &&
            target.GetBuff().GetBuffInfo(SKILL_TYPE::BUFF_IMMUN) != nullptr) {
            bit = ToInt(SKILL_BIT::IMMUN);
        } else if (!RollRate(row.m_nRate)) {
            bit = ToInt(SKILL_BIT::MISS);
        } else {
            // `bit` goes in by reference: a damage row adds its critical and passive flags to it.
            value = RollValue(*user, row, i, bit, target);
        }
        outcome.set_nbit(bit);
        outcome.set_fvalue(value);
    }
    PhotonManager::Instance().Send(
        PhotonData_ProtoApplyCard(nUID, nSkillValue, nPacketIndex, m_listApplyCardInfo));
}

// Works out the number sent for a row that hit. It reads the shared parser, so ApplyCardSend must
// not parse another value between its own parse and this call.
float BattleSkill::RollValue(const Player& user, const TableSkillInfo& row, size_t nRowIndex, int32_t& nBit,
                             const Player& target) const {
    const SkillValueParse& parse = m_cSkillValueParse;
    const SKILL_TYPE eType = row.m_eSkillType;
    if (IsStatSkill(eType)) {
        float v = parse.GetSkillValue(user, nRowIndex);
        const TableCharInfo* info = TableManager::Instance().GetChar(user.GetCharID());
        // A stat card of the character's own stat is 10 % stronger.
        if (info != nullptr && ToInt(eType) == ToInt(info->m_eStatType) + ToInt(SKILL_TYPE::STAT_ATTACK)) {
            v = v + v * 0.1f;
        }
        return eType == SKILL_TYPE::STAT_HP ? RoundHalfEven(v) : v;
    }
    // The table value is a percentage of the user's HP stat: 200 HP and a value of 15 give 30.
    if (eType == SKILL_TYPE::BUFF_SHIELD || eType == SKILL_TYPE::BUFF_HEAL) {
        return RoundHalfEven(user.GetStat(STAT_TYPE::HP) * parse.GetSkillValue(user, nRowIndex) * 0.01f);
    }
    if (eType == SKILL_TYPE::ACTION_ATTACK_DAMAGE) {
        return RollDamage(user, target, nRowIndex, nBit);
    }
    // These types send their table value unchanged. Both tests lean on the enum's order, and a
    // type that no branch catches goes out with 0.
    if ((eType >= SKILL_TYPE::BUFF_ATTACK_UP && eType <= SKILL_TYPE::BUFF_REMOVE_DEBUFF) ||
        (eType >= SKILL_TYPE::ACTION_ATTACK_DOWN && eType <= SKILL_TYPE::ACTION_REMOVE_BUFF)) {
        return parse.GetSkillValue(user, nRowIndex);
    }
    return 0.0f;
}

// Computes base damage, then the critical, then the battle's damage increase, rounding after each
// step. Attack 50 with a skill value of 1.5 against defence 20 gives 55; a critical damage of 40
// adds 22, making 77; an increase of 0.1 adds 8, making 85.
float BattleSkill::RollDamage(const Player& user, const Player& target, size_t nRowIndex,
                              int32_t& nBit) const {
    const SkillValueParse& parse = m_cSkillValueParse;
    // Defence can't push a hit below 1, so an attack weaker than the defence still does damage.
    float d = std::max(
        1.0f, RoundHalfEven(user.GetBattleStat(STAT_TYPE::ATTACK) * parse.GetSkillValue(user, nRowIndex) -
                            target.GetBattleStat(STAT_TYPE::DEFENSE)));
    // The draw runs from 0 to 99, so a rate of 100 is a certain critical and a rate of 0 can't
    // give one.
    if (user.GetBattleStat(STAT_TYPE::CRI_RATE) > static_cast<float>(Random::Range(0, 100))) {
        d = RoundHalfEven(d + d * user.GetStat(STAT_TYPE::CRI_DMG) * 0.01f);
        nBit |= ToInt(SKILL_BIT::CRITICAL);
    }
    d = d + RoundHalfEven(d * BattleManager::Instance().GetDamageUp());
    const Buff& targetBuff = target.GetBuff();
    // The passive is drawn last, and only for a normal attack on a target that is neither stunned
    // nor immune; otherwise the condition stops before using up a draw.
    if (parse.IsNormalAttack() && targetBuff.GetBuffInfo(SKILL_TYPE::ACTION_STUN) == nullptr &&
        targetBuff.GetBuffInfo(SKILL_TYPE::BUFF_IMMUN) == nullptr &&
        RollPassive(user, SKILL_TYPE::PASSIVE_STUN)) {
        nBit |= ToInt(SKILL_BIT::PASSIVE_STUN);
    }
    // The flag alone cancels the hit. The damage is still returned and sent, but ApplyCardReceive
    // skips the row on seeing it.
    if (RollPassive(target, SKILL_TYPE::PASSIVE_ABSOLUTE_DEFENCE)) {
        nBit |= ToInt(SKILL_BIT::PASSIVE_ABSOLUTE_DEFENCE);
    }
    return d;
}

// The place where a card's outcome takes effect. It uses the values in the message and makes no
// draws of its own, so clients that receive the same message apply the same numbers.
void BattleSkill::ApplyCardReceive(const ProtoApplyCard& msg) {
    BattleManager& battle = BattleManager::Instance();
    const ProtoUseCard& use = msg.cusecard();
    Player* user = battle.GetPlayerUID(use.nuid());
    // The parse is copied: effects below may parse other values on the shared parser.
    const SkillValueParse parse = GetSkillValueParse(use.nskillvalue());
    if (user == nullptr || user->GetPacketIndexReceive(parse.m_ePacketIndexType) >= use.npacketindex()) {
        return;
    }
    // Recorded before any effect runs, so a second proposal for the same use fails the check
    // above.
    user->SetPacketIndexReceive(parse.m_ePacketIndexType, use.npacketindex());
    const size_t rows = parse.GetSkillCount();
    if (static_cast<size_t>(msg.listapplyinfo_size()) != rows) {
        Log::Error(UtilityClass::StrFormat("카드 적용 스킬 갯수가 맞지 않음 CardID: {0}", parse.m_nCardID));
    }
    // Rows without an outcome are not applied: there is no value to apply them with.
    const size_t count = std::min(rows, static_cast<size_t>(msg.listapplyinfo_size()));
    for (size_t i = 0; i < count; ++i) {
        const TableSkillInfo& row = parse.GetSkillRow(i);
        const ProtoClassApplyCardInfo& outcome = msg.listapplyinfo(static_cast<int>(i));
        const int32_t bit = outcome.nbit();
        Player& target = TargetOf(*user, row);
        // IMMUN and MISS come alone, since ApplyCardSend rolls no value for them. Each of the
        // three blocked cases shows its text and leaves the row without effect or buff entry.
        if (Has(bit, SKILL_BIT::IMMUN)) {
            ShowText(target, TextOf(kTextImmune), CARD_TYPE::BUFF);
            continue;
        }
        if (Has(bit, SKILL_BIT::MISS)) {
            ShowText(target, UtilityClass::StrFormat("{0} Miss", SkillName(row.m_eSkillType)),
                     parse.m_eCardType);
            continue;
        }
        // Skips the whole row, so a critical or a passive stun rolled together with it is lost
        // too.
        if (Has(bit, SKILL_BIT::PASSIVE_ABSOLUTE_DEFENCE)) {
            ShowText(target, TextOf(kTextAbsoluteDefence), CARD_TYPE::BUFF);
            continue;
        }
        const float value = outcome.fvalue();
        // A NaN or infinite value would stay in the fighter's stats or health and spoil every
        // later calculation, so the row is dropped.
        if (!std::isfinite(value)) {
            Log::Error(UtilityClass::StrFormat(
                "ProtoApplyCard of fighter {0}: row {1} of card {2} has no finite value", use.nuid(), i,
                parse.m_nCardID));
            continue;
        }
        ApplyEffect(*user, target, row, bit, value, parse.IsNormalAttack());
        // Comes after ApplyEffect, which has already set a new shield's strength. AddBuff replaces
        // an older shield entry without its end effects, so that strength is not reset to 0.
        if (row.m_eBuffType != BUFF_TYPE::NONE) {
            target.GetBuff().AddBuff(user, parse.m_nSkillID, row.m_eSkillType, value);
        }
        ShowOutcome(target, row, bit, value, parse.m_eCardType);
    }
    ShowEffects(*user, parse, ActionOf(parse), CARD_TIMING::APPLY);
    if (UIBattle* screen = Screen()) {
        screen->RefreshUI();
    }
    // Ends the attack once, after all rows are applied, even if every one of them missed.
    if (parse.IsNormalAttack()) {
        user->NormalAttackEnd();
    }
}

void BattleSkill::ShowOutcome(const Player& target, const TableSkillInfo& row, int32_t nBit, float fValue,
                              CARD_TYPE eCardType) {
    UIBattle* screen = Screen();
    if (screen == nullptr) {
        return;
    }
    const bool critical = Has(nBit, SKILL_BIT::CRITICAL);
    std::string text;
    // Without a damage text type the name stands alone: no amount and no CRITICAL line, though the
    // critical flag still goes to the screen.
    if (row.m_eTextTypeDamage == SKILL_TEXT_TYPE::NONE) {
        text = UtilityClass::StrFormat("{0}", SkillName(row.m_eSkillType));
    } else {
        std::string amount = UtilityClass::ToString(fValue);
        if (row.m_eTextTypeDamage == SKILL_TEXT_TYPE::PERSENT) {
            amount = UtilityClass::StrFormat("{0}%", amount);
        }
        text = UtilityClass::StrFormat("{0}{1} {2}", critical ? "CRITICAL\n" : "",
                                       SkillName(row.m_eSkillType), amount);
    }
    screen->ShowDamage(target, text, eCardType, critical);
    const float shake = row.m_fCameraShake + (critical ? kCriticalShake : 0.0f);
    if (shake > 0.0f) {
        screen->CameraShake(shake);
    }
}

// Makes the immediate change of a row. SetHPCur takes a signed change, while SetStat, SetSP and
// SetShield take the new total, which is why the stat cases read the old value first.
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
        case SKILL_TYPE::STAT_HP:
            // The HP stat and the current health rise by the same amount: 40 of 100 with a value
            // of 20 becomes 60 of 120.
            target.SetStat(STAT_TYPE::HP, target.GetStat(STAT_TYPE::HP) + fValue);
            target.SetHPCur(fValue);
            TutorialManager::Instance().ShowNextUIAt(TUTORIAL_STEP::USE_CARD_HP);
            break;
        case SKILL_TYPE::BUFF_SHIELD:
            target.SetShield(fValue);
            break;
        case SKILL_TYPE::BUFF_HEAL:
            target.SetHPCur(fValue);
            break;
        case SKILL_TYPE::BUFF_REMOVE_DEBUFF:
            // Rounded before the cast, which would otherwise cut a value just under 2 down to 1
            // and remove one entry too few.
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

// Takes the damage off the target and then runs the passives that answer a hit. The order matters
// for the motion: the damage motion starts first, so the stun that AddBuff may play further down
// comes after it.
void BattleSkill::ReceiveDamage(Player& user, Player& target, int32_t nBit, float fValue,
                                bool bNormalAttack) {
    target.SetHPCur(-fValue);
    target.PlayAction(ACTION_STATE::DAMAGE, -1, -1);
    if (bNormalAttack) {
        ForEachPassive(user, SKILL_TYPE::PASSIVE_STAT_ATTACK, [&user](const TableSkillInfo& row) {
            // The damage was rolled before this gain, so the extra attack counts from the user's
            // next roll on. Returning true lets every matching row add its own value.
            user.SetStat(STAT_TYPE::ATTACK, user.GetStat(STAT_TYPE::ATTACK) + row.m_fValue1);
            ShowText(user, UtilityClass::StrFormat("{0} {1}", TextOf(kTextPassiveAttack), row.m_fValue1),
                     CARD_TYPE::STAT);
            return true;
        });
    }
    ForEachPassive(target, SKILL_TYPE::PASSIVE_SHARE_DAMAGE, [&user, fValue](const TableSkillInfo&) {
        // A tenth of the damage, rounded down: 57 costs the attacker 5, and anything below 10
        // costs nothing. It goes straight to the attacker's health and not through ReceiveDamage,
        // so two fighters with this passive can't pass damage back and forth.
        const float shared = std::floor(fValue * 0.1f);
        user.SetHPCur(-shared);
        ShowText(user, UtilityClass::StrFormat("{0} {1}", TextOf(kTextShareDamage), shared),
                 CARD_TYPE::ACTION);
        return true;
    });
    if (Has(nBit, SKILL_BIT::PASSIVE_STUN)) {
        // The value is 0 because a stun works by its entry being present; its strength is not
        // read.
        target.GetBuff().AddBuff(&user, kPassiveStunSkillID, SKILL_TYPE::ACTION_STUN, 0.0f);
        ShowText(target, TextOf(kTextPassiveStun), CARD_TYPE::ACTION);
    }
    TutorialManager::Instance().ShowNextUIAt(TUTORIAL_STEP::USE_CARD_ATTACK_3);
    const TableCharInfo* info = TableManager::Instance().GetChar(target.GetCharID());
    if (info != nullptr && !BattleManager::Instance().GetHeadless()) {
        SoundManager::Instance().Play(info->m_eSoundHit);
    }
}

// Applies the timed damage listed in a turn end, then readies the fighter for its next turn. The
// amounts were worked out by Buff::ProcessTurn and are taken from the message as they are.
void BattleSkill::TurnEndReceive(const ProtoTurnEnd& msg) {
    BattleManager& battle = BattleManager::Instance();
    Player* fighter = battle.GetPlayerUID(msg.nuid());
    if (fighter == nullptr ||
        fighter->GetPacketIndexReceive(PACKET_INDEX_TYPE::TURN_END) >= msg.npacketindex()) {
        return;
    }
    fighter->SetPacketIndexReceive(PACKET_INDEX_TYPE::TURN_END, msg.npacketindex());
    for (const ProtoClassTurnEndBuff& entry : msg.listbuff()) {
        // An immune fighter gets the text but no damage, and a bomb blocked this way leaves no
        // stun either.
        if (entry.bimmun()) {
            ShowText(*fighter, TextOf(kTextImmune), CARD_TYPE::BUFF);
            continue;
        }
        const SkillValueParse& parse = GetSkillValueParse(entry.nskillvalue());
        // ProcessTurn packs the skill set and the row index as set × 10 + index: row 1 of set
        // 330011 travels as 3300111. The list lookup is used here for timed effects, not just for
        // character passives.
        const std::vector<TableSkillInfo>* rows =
            TableManager::Instance().GetPassiveSkillList(parse.m_nSkillID);
        if (rows == nullptr || parse.m_nIndex >= static_cast<int32_t>(rows->size()) ||
            !std::isfinite(entry.fvalue())) {
            Log::Error(
                UtilityClass::StrFormat("ProtoTurnEnd of fighter {0}: skill value {1} names no timed effect",
                                        msg.nuid(), entry.nskillvalue()));
            continue;
        }
        const TableSkillInfo& row = (*rows)[static_cast<size_t>(parse.m_nIndex)];
        if (row.m_eSkillType == SKILL_TYPE::ACTION_BOMB) {
            fighter->SetHPCur(-entry.fvalue());
            // The fighter is entered as the source of its own stun. The bomb's entry and this one
            // have different types, so neither replaces the other.
            fighter->GetBuff().AddBuff(fighter, kBombStunSkillID, SKILL_TYPE::ACTION_STUN, 0.0f);
            if (!battle.GetHeadless()) {
                SoundManager::Instance().PlayEffectSound("Bomb_Explosion");
            }
            if (UIBattle* screen = Screen()) {
                screen->CameraShake(kBombShake);
            }
        } else if (row.m_eSkillType == SKILL_TYPE::ACTION_CONTINUE_DAMAGE) {
            fighter->SetHPCur(-entry.fvalue());
        }
        const TableCardInfo* card = TableManager::Instance().GetCard(parse.m_nCardID);
        ShowText(*fighter, UtilityClass::StrFormat("{0} {1}", SkillName(row.m_eSkillType), entry.fvalue()),
                 card != nullptr ? card->m_eCardType : CARD_TYPE::NONE);
    }
    if (msg.listbuff_size() > 0) {
        if (UIBattle* screen = Screen()) {
            screen->RefreshUI();
        }
    }
    // The next turn starts from an empty gauge, and the SP gain is paid at the end of every
    // accepted turn, with or without timed effects.
    fighter->SetSpeedGauge(0.0f);
    fighter->SetSP(fighter->GetSP() + fighter->GetSPUp());
    // Checked after the damage above: a fighter that a bomb or continuing damage has just killed
    // must not set the battle running again.
    if (!fighter->IsDie()) {
        battle.SetBattleState(BATTLE_STATE::BATTLE_DOING);
    }
}
