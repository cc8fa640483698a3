/*
 * Keeps one fighter's battle state: stats, buffs, SP, deck, shop and inventory. Taps do not change
 * cards or SP themselves; they send a message, and the matching Receive method makes the change
 * when it comes back, returning a reason text instead if a rerolled shop or a purchase breaks the
 * rules. While a tap is unanswered, m_nPendingTaps makes later ones queue, and TapAnswered lets
 * them go on. Counters for each packet kind number the uses sent and remember the last one
 * received. Init sizes the card lists and must run before Reset, which refills them for a battle.
 */
#include "battle/Player.h"

#include <algorithm>

#include "battle/BattleCore.h"
#include "battle/SkillValueParse.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/engine/Log.h"
#include "tables/TableManager.h"

namespace {

// The refusal texts of the local player's shop taps.
constexpr int32_t kTextNoSP = 108;
constexpr int32_t kTextInventoryFull = 110;
constexpr float kShopLockTime = 0.5f;
// Taps made while one is in flight wait their turn, a few at most.
constexpr size_t kTapQueueMax = 4;
// The tutorial's first shop: the HP card, then the attack card twice to merge.
constexpr int32_t kTutorialShop[] = {10004, 31001, 31001};

}  // namespace

void Player::Init(PLAYER_TYPE eType, BattleCore& core) {
    m_ePlayerType = eType;
    m_pCore = &core;
    m_cActionState.Init(this);
    m_listCardHave.assign(GameDefine::m_nCardSlotSettingCount, BattleCardInfo{});
    m_listShop.assign(GameDefine::m_nBattleCardCount, BattleCardInfo{});
    m_listInven.assign(GameDefine::m_nBattleCardCount, BattleCardInfo{});
    m_dicPacketIndexSend.fill(0);
    m_dicPacketIndexReceive.fill(0);
}

void Player::Reset(const ProtoBattleUser& user) {
    m_nUID = user.nuid();
    m_nCharID = user.ncharid();
    m_nCharLevel = user.ncharlevel();
    m_strNickName = user.strnickname();
    m_nRating = std::max(0, user.nrating());

    // A battle loads only announcements it checked; what is missing here stays empty.
    const int deckSize = static_cast<int>(m_listCardHave.size());
    // The deck is filled before the shop, because the shop's draws are indexes into it.
    for (int i = 0; i < deckSize; ++i) {
        BattleCardInfo& place = m_listCardHave[static_cast<size_t>(i)];
        place.Reset();
        if (i < user.listcardid_size() && i < user.listcardlevel_size()) {
            place.m_nCardID = user.listcardid(i);
            place.m_nLevel = user.listcardlevel(i);
        }
    }
    for (BattleCardInfo& place : m_listInven) {
        place.Reset();
    }
    for (int i = 0; i < static_cast<int>(m_listShop.size()); ++i) {
        BattleCardInfo& place = m_listShop[static_cast<size_t>(i)];
        place.Reset();
        // A draw that is missing or outside the deck becomes or stays invalid and leaves the place
        // empty; a draw of 2 copies the card and level of deck place 2.
        const int draw = i < user.listshoprandomindex_size() ? user.listshoprandomindex(i) : -1;
        if (draw >= 0 && draw < deckSize) {
            const BattleCardInfo& card = m_listCardHave[static_cast<size_t>(draw)];
            place.m_nCardID = card.m_nCardID;
            place.m_nLevel = card.m_nLevel;
        }
    }
    // Runs after the normal draw, whose levels it keeps.
    if (m_pCore->IsTutorial()) {
        SetTutorialShop();
    }

    m_cStat.Reset(m_pCore->Tables(), m_nCharID, m_nCharLevel,
                  {user.liststatcollection().begin(), user.liststatcollection().end()});
    m_cBuff.Reset(this);
    m_dicPacketIndexSend.fill(0);
    m_dicPacketIndexReceive.fill(0);
    m_cActionState.Reset();

    m_nSP = GameDefine::m_nStartSP;
    m_nSPUp = GameDefine::m_nStartSPUP;
    m_bShopLock = false;
    m_nPendingTaps = 0;
    m_listTapQueue.clear();
    m_bTurnEndOwed = false;
    m_listTurnEndBuff.clear();
}

void Player::SetTutorialShop() {
    // Only the cards change; a place keeps the level of the deck card drawn for it.
    for (size_t i = 0; i < std::size(kTutorialShop); ++i) {
        // The shop must have at least as many places as kTutorialShop has cards.
        BattleCardInfo& place = m_listShop[i];
        place.m_nCardID = kTutorialShop[i];
        place.m_nGrade = 1;
        if (place.m_nLevel <= 0) {
            place.m_nLevel = 1;
        }
    }
}

void Player::ExitBattle() {
    m_cBuff.Reset(this);
}

bool Player::IsStun() const {
    return m_cBuff.GetBuffInfo(SKILL_TYPE::ACTION_STUN) != nullptr;
}

bool Player::IsShopLock() const {
    // The lock lapses by time alone, so m_bShopLock may still be true after it has ended. A reroll
    // at 10.0 locks the shop until 10.5.
    return m_bShopLock && m_pCore->GetLocalTime() < m_fShopUnlockTime;
}

bool Player::IsLocal() const {
    // A negative own UID means no fighter is local, even if m_nUID holds the same number.
    return m_ePlayerType == PLAYER_TYPE::PLAYER && m_pCore->GetMyUID() >= 0 && m_nUID == m_pCore->GetMyUID();
}

float Player::GetBattleStat(STAT_TYPE eType) const {
    const float s = GetStat(eType);
    float value = s;
    switch (eType) {
        case STAT_TYPE::ATTACK:
            // Up and down are percentages of the base stat and are netted before they are applied:
            // 200 attack with 30 up and 10 down gives 200 + 200 * 20 * 0.01 = 240.
            value = s + s *
                            (m_cBuff.GetBuffValue(SKILL_TYPE::BUFF_ATTACK_UP) -
                             m_cBuff.GetBuffValue(SKILL_TYPE::ACTION_ATTACK_DOWN)) *
                            0.01f;
            break;
        case STAT_TYPE::SPEED:
            value = s + s *
                            (m_cBuff.GetBuffValue(SKILL_TYPE::BUFF_SPEED_UP) -
                             m_cBuff.GetBuffValue(SKILL_TYPE::ACTION_SPEED_DOWN)) *
                            0.01f;
            break;
        case STAT_TYPE::DEFENSE:
            value = s + s *
                            (m_cBuff.GetBuffValue(SKILL_TYPE::BUFF_DEFENCE_UP) -
                             m_cBuff.GetBuffValue(SKILL_TYPE::ACTION_DEFENCE_DOWN)) *
                            0.01f;
            break;
        case STAT_TYPE::CRI_RATE:
            // Percentage points, not a share of the rate.
            value = s + m_cBuff.GetBuffValue(SKILL_TYPE::BUFF_CRITICAL_RATE_UP);
            break;
        default:
            break;
    }
    // A down of more than 100 points above the up would turn the stat negative: 200 with a net
    // -120 gives -40, returned as 0.
    return std::max(0.0f, value);
}

// Takes a change, not a new value: negative for damage, positive for healing. Damage meets the
// shield first. With a shield of 30, a change of -10 leaves the shield at 20 and HP untouched,
// while -50 breaks the shield and takes the remaining 20 from HP. Healing leaves the shield alone
// and stops at the maximum HP.
void Player::SetHPCur(float fDelta) {
    const float shield = m_cStat.GetShield();
    if (fDelta < 0.0f && shield > 0.0f) {
        const float rest = shield + fDelta;
        // A hit exactly as large as the shield gives a rest of 0 and takes the other branch, so
        // the buff entry goes while HP loses nothing.
        if (rest > 0.0f) {
            m_cStat.SetShield(rest);
            fDelta = 0.0f;
        } else {
            // Ending the buff already sets the shield to 0 through SetShield; the next line also
            // covers a shield that has no buff entry.
            m_cBuff.RemoveBuffSkillType(SKILL_TYPE::BUFF_SHIELD);
            m_cStat.SetShield(0.0f);
            fDelta = rest;
        }
    }
    float hp = m_cStat.GetHPCur() + fDelta;
    if (hp <= 0.0f) {
        // The state check keeps damage that lands after the end from sending another result. The
        // result is seen from the PLAYER side: its fall is LOSE, the other fighter's is WIN.
        if (m_pCore->GetBattleState() != BATTLE_STATE::BATTLE_END) {
            m_pCore->SendBattleEnd(m_ePlayerType == PLAYER_TYPE::PLAYER ? BATTLE_RESULT::LOSE
                                                                        : BATTLE_RESULT::WIN);
        }
        hp = 0.0f;
    } else if (hp > GetStat(STAT_TYPE::HP)) {
        hp = GetStat(STAT_TYPE::HP);
    }
    m_cStat.SetHPCur(hp);
    m_pCore->Events().OnHPChanged(*this);
}

// Changes only the amount, not the buff entry; Buff calls it with 0 when a shield entry ends. The
// change is announced through the HP event.
void Player::SetShield(float fValue) {
    m_cStat.SetShield(fValue);
    m_pCore->Events().OnHPChanged(*this);
}

void Player::SetSpeedGauge(float fValue) {
    m_cStat.SetSpeedGauge(fValue);
    m_pCore->Events().OnGaugeChanged(*this);
}

void Player::SetSP(int32_t nSP) {
    m_nSP = nSP;
    m_pCore->Events().OnSPChanged(*this);
}

// Returns a pointer into the live list, so writing through it changes the place itself. An index
// outside the list gives nullptr without a log entry, so callers must check before use.
BattleCardInfo* Player::GetBattleCardInfo(BATTLE_CARD_UI_TYPE eType, int32_t nIndex) {
    std::vector<BattleCardInfo>* list = nullptr;
    if (eType == BATTLE_CARD_UI_TYPE::SHOP) {
        list = &m_listShop;
    } else if (eType == BATTLE_CARD_UI_TYPE::INVEN) {
        list = &m_listInven;
    } else {
        Log::Error("배틀 카드 얻는게 잘못됐음!!!");
        return nullptr;
    }
    if (nIndex < 0 || nIndex >= static_cast<int32_t>(list->size())) {
        return nullptr;
    }
    return &(*list)[static_cast<size_t>(nIndex)];
}

int32_t Player::GetCardHaveLevel(int32_t nCardID) const {
    // The normal attack has a level of its own, so it needs no deck place and does not reach the
    // error below.
    if (nCardID == GameDefine::m_nNormalAttackCardID) {
        return 1;
    }
    for (const BattleCardInfo& place : m_listCardHave) {
        if (place.m_nCardID == nCardID) {
            return place.m_nLevel;
        }
    }
    Log::Error(UtilityClass::StrFormat("배틀 카드 레벨 얻는게 잘못됐음 CardID: {0}", nCardID));
    return 1;
}

bool Player::HasCard(int32_t nCardID) const {
    return std::any_of(m_listCardHave.begin(), m_listCardHave.end(),
                       [nCardID](const BattleCardInfo& p) { return p.m_nCardID == nCardID; });
}

BattleCardInfo& Player::GetCardHaveRandomAI() {
    const auto size = static_cast<int32_t>(m_listCardHave.size());
    // Range has to leave out its upper bound here, since size itself is not a valid index.
    return m_listCardHave[static_cast<size_t>(m_pCore->GetRandom().Range(0, size))];
}

bool Player::CheckShopClear() const {
    return std::all_of(m_listShop.begin(), m_listShop.end(),
                       [](const BattleCardInfo& p) { return p.IsEmpty(); });
}

// Tells only whether the inventory can take the card; SP and an empty shop place are for the
// caller to check. A full inventory still has room when it holds the same card at grade 1, because
// the purchase merges into that place. The same card at grade 2 alone does not help, as a bought
// card starts at grade 1.
bool Player::CheckBuyShop(int32_t nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int32_t>(m_listShop.size())) {
        return false;
    }
    const int32_t cardID = m_listShop[static_cast<size_t>(nIndex)].m_nCardID;
    return std::any_of(m_listInven.begin(), m_listInven.end(), [cardID](const BattleCardInfo& p) {
        return p.IsEmpty() || (p.m_nCardID == cardID && p.m_nGrade == 1);
    });
}

size_t Player::Kind(PACKET_INDEX_TYPE eType) {
    // Casts without a range check, so callers pass a fixed kind or test it first.
    return static_cast<size_t>(ToInt(eType));
}

bool Player::HasKind(PACKET_INDEX_TYPE eType) {
    return eType >= PACKET_INDEX_TYPE::NORMAL_ATTACK && eType < PACKET_INDEX_TYPE::MAX;
}

// A use of no card kind has no counter: nothing counts as applied, and nothing is recorded.
int32_t Player::GetPacketIndexSend(PACKET_INDEX_TYPE eType) const {
    return HasKind(eType) ? static_cast<int32_t>(m_dicPacketIndexSend[Kind(eType)]) : 0;
}

int32_t Player::GetPacketIndexReceive(PACKET_INDEX_TYPE eType) const {
    return HasKind(eType) ? static_cast<int32_t>(m_dicPacketIndexReceive[Kind(eType)]) : 0;
}

void Player::SetPacketIndexReceive(PACKET_INDEX_TYPE eType, int32_t nIndex) {
    if (!HasKind(eType)) {
        return;
    }
    m_dicPacketIndexReceive[Kind(eType)] = nIndex;
    // The send counter never stays behind the received one, or the next use would reuse a number
    // already taken. With 3 sent and 5 received, both become 5 and the next use goes out as 6.
    if (m_dicPacketIndexSend[Kind(eType)] < nIndex) {
        m_dicPacketIndexSend[Kind(eType)] = nIndex;
    }
}

// Only proposes new cards; the shop changes in ResetShopReceive. Each place draws from the whole
// deck independently, so a card can appear more than once.
void Player::CreateShop() {
    if (m_pCore->GetReJoin()) {
        return;
    }
    const auto deckSize = static_cast<int32_t>(m_listCardHave.size());
    ProtoResetShop msg;
    for (size_t i = 0; i < m_listShop.size(); ++i) {
        msg.add_listcardid(
            m_listCardHave[static_cast<size_t>(m_pCore->GetRandom().Range(0, deckSize))].m_nCardID);
    }
    // Counted before the send, so taps from here on wait until TapAnswered lowers the count.
    ++m_nPendingTaps;
    m_pCore->Send(msg);
}

void Player::ResetShop(bool bFree) {
    if (!IsLocal() || IsShopLock()) {
        return;
    }
    // The free reroll of an emptied shop asks for nothing a tap in flight could change.
    if (m_nPendingTaps > 0 && !bFree) {
        // NONE stands for a reroll in the tap queue, where the index has no meaning; TapAnswered
        // reads it back that way.
        QueueTap(BATTLE_CARD_UI_TYPE::NONE, 0);
        return;
    }
    // SP is only tested here and is taken when the reroll comes back. A shop that is already empty
    // costs nothing, even when bFree is false.
    if (!bFree && !CheckShopClear() && m_nSP < GameDefine::m_nResetShopSP) {
        m_pCore->Events().OnTapRefused(*this, kTextNoSP);
        return;
    }
    // The lock also holds off purchases in OnClickCardItem, but not the use of inventory cards.
    m_bShopLock = true;
    m_fShopUnlockTime = m_pCore->GetLocalTime() + kShopLockTime;
    CreateShop();
}

// Every check comes before the first change, so a refused message leaves SP and shop as they were.
// An empty text means the reroll was applied.
std::string Player::ResetShopReceive(const ProtoResetShop& msg) {
    if (msg.listcardid_size() != static_cast<int>(m_listShop.size())) {
        return UtilityClass::StrFormat("{0} cards for {1} shop places", msg.listcardid_size(),
                                       m_listShop.size());
    }
    for (const int32_t cardID : msg.listcardid()) {
        if (!HasCard(cardID)) {
            return UtilityClass::StrFormat("card {0} is not in fighter {1}'s deck", cardID, GetUID());
        }
    }
    // A reroll of a shop with cards left costs SP; the one after the last purchase is free.
    const bool paid = !CheckShopClear();
    if (paid && m_nSP < GameDefine::m_nResetShopSP) {
        return UtilityClass::StrFormat("a reroll with SP {0}", GetSP());
    }
    if (paid) {
        SetSP(m_nSP - GameDefine::m_nResetShopSP);
    }
    for (int i = 0; i < static_cast<int>(m_listShop.size()); ++i) {
        BattleCardInfo& place = m_listShop[static_cast<size_t>(i)];
        place.Reset();
        place.m_nCardID = msg.listcardid(i);
        // The message carries card IDs only; the level comes from the fighter's own deck.
        place.m_nLevel = GetCardHaveLevel(place.m_nCardID);
        m_pCore->Events().OnCardAnimation(*this, BATTLE_CARD_UI_TYPE::SHOP, i, CARD_ANI_STATE::SHOP_ON);
    }
    m_pCore->Events().OnCardsChanged(*this);
    m_pCore->Events().OnShopReset(*this);
    return {};
}

std::string Player::BuyShopReceive(const ProtoBuyShop& msg) {
    const int32_t nIndex = msg.nindex();
    BattleCardInfo* shopPlace = GetBattleCardInfo(BATTLE_CARD_UI_TYPE::SHOP, nIndex);
    // A bad index gives a default card, so the one IsEmpty check below refuses both a missing and
    // an empty place. The copy also keeps the card readable apart from the shop place, which is
    // reset further down.
    const BattleCardInfo card = shopPlace != nullptr ? *shopPlace : BattleCardInfo{};
    if (card.IsEmpty()) {
        return UtilityClass::StrFormat("shop place {0} holds no card", nIndex);
    }
    const bool canBuy = CheckBuyShop(nIndex);
    if (m_nSP < GameDefine::m_nBuyShopSP || !canBuy) {
        return UtilityClass::StrFormat(
            "a purchase of shop place {0} (card {1}) with SP {2} and room {3}",
            std::vector<FormatArg>{nIndex, static_cast<int32_t>(card.m_nCardID), GetSP(), canBuy});
    }
    SetSP(m_nSP - GameDefine::m_nBuyShopSP);

    auto same = [&card](const BattleCardInfo& p, int32_t grade) {
        return p.m_nCardID == card.m_nCardID && p.m_nGrade == grade;
    };
    // A purchase merges upwards. Without a grade 1 copy the card takes an empty place. With one,
    // that copy becomes grade 2, and if another place already holds grade 2, that one becomes
    // grade 3 and the first place is emptied. With card A at grade 2 in place 0 and grade 1 in
    // place 1, buying A leaves grade 3 in place 0 and place 1 empty.
    auto first = std::find_if(m_listInven.begin(), m_listInven.end(),
                              [&](const BattleCardInfo& p) { return same(p, 1); });
    auto target = first;
    auto emptied = m_listInven.end();
    if (first == m_listInven.end()) {
        // CheckBuyShop guarantees an empty place here.
        target = std::find_if(m_listInven.begin(), m_listInven.end(),
                              [](const BattleCardInfo& p) { return p.IsEmpty(); });
        *target = card;
        target->m_nGrade = 1;
    } else {
        first->m_nGrade = 2;
        for (auto it = m_listInven.begin(); it != m_listInven.end(); ++it) {
            // The place just raised is now grade 2 itself, so it has to be left out or it would
            // merge with itself.
            if (it != first && same(*it, 2)) {
                it->m_nGrade = 3;
                first->Reset();
                emptied = first;
                target = it;
                break;
            }
        }
    }
    // Emptied before the CheckShopClear below, which could otherwise not see that the last card is
    // gone.
    shopPlace->Reset();

    const auto place = [this](auto it) {
        // The end iterator becomes -1, which ShowBuy reads as no emptied place.
        return it == m_listInven.end() ? -1 : static_cast<int32_t>(it - m_listInven.begin());
    };
    ShowBuy(place(target), place(emptied), nIndex);
    // The last card of the shop bought: the player's client rerolls it for free.
    if (CheckShopClear()) {
        // ResetShop returns at once for a fighter that is not local, so a client asks only for its
        // own player's shop.
        ResetShop(true);
    }
    return {};
}

// Only checks and changes nothing; an empty text means the use is allowed. It has to pass before
// UseCardReceive, which indexes the inventory without a test of its own.
std::string Player::CheckUseCard(const SkillValueParse& parse) const {
    if (parse.IsNormalAttack()) {
        return {};
    }
    if (m_pCore->GetAIFighter() == this) {
        // The computer plays from its deck and pays the grade in SP.
        if (!HasCard(parse.m_nCardID) || parse.m_nGrade < 1 || parse.m_nGrade > 3) {
            return UtilityClass::StrFormat("the computer's card {0} at grade {1} is not in its deck",
                                           parse.m_nCardID, parse.m_nGrade);
        }
        // The computer has its cost taken on use: with SP 2 it can play grade 2 but not grade 3.
        // The inventory branch below asks for no SP, since those cards were paid for in the shop.
        if (m_nSP < parse.m_nGrade) {
            return UtilityClass::StrFormat("the computer plays grade {0} with SP {1}", parse.m_nGrade,
                                           GetSP());
        }
        return {};
    }
    if (parse.m_nIndex < 0 || parse.m_nIndex >= static_cast<int32_t>(m_listInven.size())) {
        return UtilityClass::StrFormat("inventory place {0} of fighter {1} does not exist", parse.m_nIndex,
                                       GetUID());
    }
    const BattleCardInfo& place = m_listInven[static_cast<size_t>(parse.m_nIndex)];
    if (place.IsEmpty()) {
        return UtilityClass::StrFormat("inventory place {0} of fighter {1} holds no card", parse.m_nIndex,
                                       GetUID());
    }
    // Both card and grade must match, because a merge can change what a place holds between the
    // tap and its return.
    if (place.m_nCardID != parse.m_nCardID || place.m_nGrade != parse.m_nGrade) {
        return UtilityClass::StrFormat(
            "inventory place {0} of fighter {1} holds card {2} at grade {3}, not {4} at {5}",
            std::vector<FormatArg>{parse.m_nIndex, GetUID(), static_cast<int32_t>(place.m_nCardID),
                                   static_cast<int32_t>(place.m_nGrade), parse.m_nCardID, parse.m_nGrade});
    }
    return {};
}

void Player::UseCardReceive(const SkillValueParse& parse) {
    if (parse.IsNormalAttack()) {
        return;
    }
    if (m_pCore->GetAIFighter() == this) {
        // Grade 2 played with SP 5 leaves 3.
        SetSP(m_nSP - parse.m_nGrade);
        return;
    }
    m_listInven[static_cast<size_t>(parse.m_nIndex)].Reset();
    m_pCore->Events().OnCardsChanged(*this);
    m_pCore->Events().OnCardAnimation(*this, BATTLE_CARD_UI_TYPE::INVEN, parse.m_nIndex, CARD_ANI_STATE::USE);
}

void Player::OnClickCardItem(BATTLE_CARD_UI_TYPE eType, int32_t nIndex) {
    // Only this client's player taps, one change at a time: the next waits until the room has
    // returned the last, so a tap never asks for what the battle could no longer do.
    if (m_pCore->GetBattleState() == BATTLE_STATE::BATTLE_END || !IsLocal() || m_pCore->GetReJoin()) {
        return;
    }
    if (m_nPendingTaps > 0) {
        QueueTap(eType, nIndex);
        return;
    }
    const BattleCardInfo* place = GetBattleCardInfo(eType, nIndex);
    if (place == nullptr || place->IsEmpty()) {
        return;
    }
    if (eType == BATTLE_CARD_UI_TYPE::INVEN) {
        SendUseCard(*place, nIndex);
        ++m_nPendingTaps;
        return;
    }
    if (IsShopLock()) {
        return;
    }
    // SP is tested before room, so a player who lacks both sees the SP text.
    if (m_nSP < GameDefine::m_nBuyShopSP) {
        m_pCore->Events().OnTapRefused(*this, kTextNoSP);
        return;
    }
    if (!CheckBuyShop(nIndex)) {
        m_pCore->Events().OnTapRefused(*this, kTextInventoryFull);
        return;
    }
    ProtoBuyShop msg;
    // Only the place is sent; BuyShopReceive reads the card from its own copy of the shop.
    msg.set_nindex(nIndex);
    ++m_nPendingTaps;
    m_pCore->Send(msg);
}

void Player::QueueTap(BATTLE_CARD_UI_TYPE eType, int32_t nIndex) {
    // Taps beyond the limit are dropped without a notice.
    if (m_listTapQueue.size() < kTapQueueMax) {
        m_listTapQueue.emplace_back(eType, nIndex);
    }
}

void Player::TapAnswered() {
    // The floor at 0 matters because a negative count would stop the loop below, which runs only
    // at exactly 0.
    m_nPendingTaps = std::max(0, m_nPendingTaps - 1);
    // The next tap asks now, checked against the battle as it stands.
    while (m_nPendingTaps == 0 && !m_listTapQueue.empty()) {
        // Copied out before pop_front, which destroys the queue's entry.
        const auto [eType, nIndex] = m_listTapQueue.front();
        m_listTapQueue.pop_front();
        if (eType == BATTLE_CARD_UI_TYPE::NONE) {
            ResetShop(false);
        } else {
            OnClickCardItem(eType, nIndex);
        }
    }
}

void Player::ShowBuy(int32_t nTarget, int32_t nEmptied, int32_t nShop) const {
    BattleEvents& events = m_pCore->Events();
    events.OnCardsChanged(*this);
    events.OnCardAnimation(*this, BATTLE_CARD_UI_TYPE::INVEN, nTarget, CARD_ANI_STATE::INVEN_ON);
    if (nEmptied >= 0) {
        events.OnCardAnimation(*this, BATTLE_CARD_UI_TYPE::INVEN, nEmptied, CARD_ANI_STATE::OFF);
    }
    events.OnCardAnimation(*this, BATTLE_CARD_UI_TYPE::SHOP, nShop, CARD_ANI_STATE::USE);
}

void Player::UseNormalAttack() {
    const size_t kind = Kind(PACKET_INDEX_TYPE::NORMAL_ATTACK);
    // Differing counters mean the last normal attack has not come back yet: with 4 sent and 3
    // received the call does nothing, so only one is in flight at a time.
    if (m_dicPacketIndexSend[kind] != m_dicPacketIndexReceive[kind]) {
        return;
    }
    ++m_dicPacketIndexSend[kind];
    ProtoUseCard msg;
    msg.set_nuid(GetUID());
    msg.set_nskillvalue(GameDefine::m_nNormalAttackCardID * 100 + 10);
    msg.set_npacketindex(m_dicPacketIndexSend[kind]);
    m_pCore->Send(msg);
}

void Player::SendUseCard(const BattleCardInfo& card, int32_t nIndex) {
    const TableCardInfo* info = m_pCore->Tables().GetCard(card.m_nCardID);
    const PACKET_INDEX_TYPE eKind =
        SkillValueParse::GetPacketIndexType(info != nullptr ? info->m_eCardType : CARD_TYPE::NONE);
    if (eKind == PACKET_INDEX_TYPE::NONE) {
        return;
    }
    // Each kind counts on its own, and the raise comes before the number is written, so the first
    // use after Reset carries 1 and 0 is left to mean none.
    ++m_dicPacketIndexSend[Kind(eKind)];
    ProtoUseCard msg;
    msg.set_nuid(GetUID());
    // The last decimal digit is the inventory place: skill 310012 in place 3 gives 3100123. A
    // place of 10 or more would spill into the skill ID.
    msg.set_nskillvalue(card.GetSkillID() * 10 + nIndex);
    msg.set_npacketindex(m_dicPacketIndexSend[Kind(eKind)]);
    m_pCore->Send(msg);
}

void Player::NormalAttackEnd() {
    // The tutorial explains SP first; its next button ends the turn.
    if (m_pCore->Events().HoldAt(TUTORIAL_STEP::NORMAL_ATTACK)) {
        return;
    }
    // Emptied first, since ProcessTurn only appends and last turn's damage would otherwise go out
    // again.
    m_listTurnEndBuff.clear();
    // Turn counts drop and expired entries leave right here, while the timed damage is only
    // listed, to travel with the message.
    m_cBuff.ProcessTurn(m_listTurnEndBuff);
    OweTurnEnd();
    const size_t kind = Kind(PACKET_INDEX_TYPE::TURN_END);
    ++m_dicPacketIndexSend[kind];
    ProtoTurnEnd msg;
    msg.set_nuid(GetUID());
    msg.set_npacketindex(m_dicPacketIndexSend[kind]);
    for (const ProtoClassTurnEndBuff& entry : m_listTurnEndBuff) {
        *msg.add_listbuff() = entry;
    }
    m_pCore->Send(msg);
}
