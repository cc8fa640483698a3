/*
 * Runs one fighter's part in a battle: it loads deck, shop and stats, buys and merges cards for
 * SP, and applies HP changes. Local purchases and rerolls change the fighter at once and then go
 * to the room; the other client's shop messages pass through the same purchase code, which skips
 * the screen and the sending for an opponent. Attacks and card uses leave here as numbered
 * messages, with a send and a receive counter for each packet kind. Init must run before Reset,
 * which fills the lists that Init sizes.
 */
#include "battle/Player.h"

#include <algorithm>

#include "battle/BattleManager.h"
#include "battle/SkillValueParse.h"
#include "battle_ui/UIBattle.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "frame/TutorialManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "net/PhotonData_ProtoBuyShop.h"
#include "net/PhotonData_ProtoResetShop.h"
#include "net/PhotonData_ProtoTurnEnd.h"
#include "net/PhotonData_ProtoUseCard.h"
#include "net/PhotonManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "tables/TableManager.h"

namespace {

// The refusal texts of the local player's shop taps, shown for 0.8 s.
constexpr int32_t kTextNoSP = 108;
constexpr int32_t kTextInventoryFull = 110;
constexpr float kShopMessageTime = 0.8f;
// Seconds after a reroll during which another reroll and local purchases are refused.
constexpr float kShopLockTime = 0.5f;
// The tutorial's first shop: the HP card, then the attack card twice to merge.
constexpr int32_t kTutorialShop[] = {10004, 31001, 31001};

}  // namespace

// The three lists get their size here and are only refilled later, so pointers from
// GetBattleCardInfo stay valid between purchases.
void Player::Init(PLAYER_TYPE eType) {
    m_ePlayerType = eType;
    m_cActionState.Init(this);
    m_listCardHave.assign(GameDefine::m_nCardSlotSettingCount, BattleCardInfo{});
    m_listShop.assign(GameDefine::m_nBattleCardCount, BattleCardInfo{});
    m_listInven.assign(GameDefine::m_nBattleCardCount, BattleCardInfo{});
    m_dicPacketIndexSend.fill(0);
    m_dicPacketIndexReceive.fill(0);
}

// The deck is filled before the shop because the shop is dealt as indexes into the deck, and the
// character ID and level are stored before the stats and the model are loaded from them.
void Player::Reset(const ProtoBattleUser& user) {
    m_nUID = user.nuid();
    m_nCharID = user.ncharid();
    m_nCharLevel = user.ncharlevel();
    m_strNickName = user.strnickname();
    m_nRating = std::max(0, user.nrating());

    const int deckSize = static_cast<int>(m_listCardHave.size());
    // A mismatch is logged but does not stop the load: the loop checks each list by itself, so
    // missing entries leave a place reset and surplus entries are ignored.
    if (deckSize != GameDefine::m_nCardSlotSettingCount || user.listcardid_size() != deckSize ||
        user.listcardlevel_size() != deckSize) {
        Log::Error("카드 셋팅 갯수 에러!!!");
    }
    for (int i = 0; i < deckSize; ++i) {
        BattleCardInfo& place = m_listCardHave[i];
        place.Reset();
        if (i < user.listcardid_size()) {
            place.m_nCardID = user.listcardid(i);
        }
        if (i < user.listcardlevel_size()) {
            place.m_nLevel = user.listcardlevel(i);
        }
    }

    for (BattleCardInfo& place : m_listShop) {
        place.Reset();
    }
    for (BattleCardInfo& place : m_listInven) {
        place.Reset();
    }
    // The indexes come from the other client: one outside the deck leaves its place empty rather
    // than reading past the deck.
    for (int i = 0; i < static_cast<int>(m_listShop.size()); ++i) {
        // A list shorter than the shop gives -1 here, so a missing index takes the same path as
        // one outside the deck.
        const int deckIndex = i < user.listshoprandomindex_size() ? user.listshoprandomindex(i) : -1;
        if (deckIndex < 0 || deckIndex >= deckSize) {
            Log::Error(UtilityClass::StrFormat(
                "ProtoBattleUser of fighter {0}: shop place {1} has no deck card (index {2}); it stays empty",
                GetUID(), i, deckIndex));
            continue;
        }
        m_listShop[i].m_nCardID = m_listCardHave[deckIndex].m_nCardID;
        m_listShop[i].m_nLevel = m_listCardHave[deckIndex].m_nLevel;
        m_listShop[i].m_nGrade = 1;
    }
    // Must follow the normal deal: the tutorial cards replace the first places and rely on the
    // levels already dealt there.
    if (TutorialManager::Instance().IsRunning()) {
        SetTutorialShop();
    }

    m_cStat.Reset(m_nCharID, m_nCharLevel,
                  {user.liststatcollection().begin(), user.liststatcollection().end()});
    m_cBuff.Reset(this);
    // Equal counters mean that nothing is outstanding, so the first UseNormalAttack of the battle
    // can send.
    m_dicPacketIndexSend.fill(0);
    m_dicPacketIndexReceive.fill(0);

    LoadChar();
    m_cActionState.Reset();

    m_nSP = GameDefine::m_nStartSP;
    m_nSPUp = GameDefine::m_nStartSPUP;
    m_bShopLock = false;
    m_listTurnEndBuff.clear();
}

void Player::SetTutorialShop() {
    // Only the cards change; a place keeps the level of the deck card drawn for it.
    for (size_t i = 0; i < std::size(kTutorialShop); ++i) {
        BattleCardInfo& place = m_listShop[i];
        place.m_nCardID = kTutorialShop[i];
        place.m_nGrade = 1;
        // A place whose deck index was refused has no dealt level, so its tutorial card starts at
        // 1.
        if (place.m_nLevel <= 0) {
            place.m_nLevel = 1;
        }
    }
}

// Drops the previous model first, so the fighter owns one at most. In a headless battle m_goChar
// stays null, and the action state is given a null animator.
void Player::LoadChar() {
    UnLoadChar();
    if (!BattleManager::Instance().GetHeadless()) {
        m_goChar = ObjectManager::Instance().LoadChar(m_nCharID, false, IsLocal());
    }
    if (UIBattle* screen = BattleManager::Instance().GetUIBattle()) {
        screen->SetPlayerInfo(m_ePlayerType, m_goChar);
    }
    // Without a model the action states run on the character table's times alone.
    m_cActionState.SetAnimator(m_goChar != nullptr ? m_goChar->GetComponentInChildren<Animator>(true)
                                                   : nullptr);
}

// Buffs are cleared while the model is still loaded.
void Player::ExitBattle() {
    m_cBuff.Reset(this);
    UnLoadChar();
}

// Can be called with no model loaded. The animator is cleared in either case, so the action state
// does not keep one that belonged to an unloaded model.
void Player::UnLoadChar() {
    if (m_goChar != nullptr) {
        ObjectManager::Instance().UnLoadChar(m_goChar);
        m_goChar = nullptr;
    }
    m_cActionState.SetAnimator(nullptr);
}

bool Player::IsStun() const {
    return m_cBuff.GetBuffInfo(SKILL_TYPE::ACTION_STUN) != nullptr;
}

// The flag stays set after the time has passed; the deadline alone ends the lock, and Reset clears
// the flag.
bool Player::IsShopLock() const {
    return m_bShopLock && Time::time() < m_fShopUnlockTime;
}

// Ups and downs are percentages of the plain stat and are netted before they are applied: a stat
// of 200 with 30 up and 10 down gives 200 + 200 * 20 * 0.01 = 240. Stats without a case come back
// without buffs.
float Player::GetBattleStat(STAT_TYPE eType) const {
    const float s = GetStat(eType);
    float value = s;
    switch (eType) {
        case STAT_TYPE::ATTACK:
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
    // Downs may exceed 100 percent: 200 with 120 down would be -40 and becomes 0.
    return std::max(0.0f, value);
}

// Damage is a negative delta and meets the shield first; healing is positive and bypasses it. With
// shield 50 a delta of -30 leaves shield 20 and HP untouched. With shield 30 a delta of -50 uses
// up the shield and passes -20 on to HP.
void Player::SetHPCur(float fDelta) {
    const float shield = m_cStat.GetShield();
    if (fDelta < 0.0f && shield > 0.0f) {
        const float rest = shield + fDelta;
        if (rest > 0.0f) {
            m_cStat.SetShield(rest);
            fDelta = 0.0f;
        } else {
            // Damage equal to the shield also ends here: the shield buff goes and HP loses 0.
            m_cBuff.RemoveBuffSkillType(SKILL_TYPE::BUFF_SHIELD);
            m_cStat.SetShield(0.0f);
            fDelta = rest;
        }
    }
    float hp = m_cStat.GetHPCur() + fDelta;
    if (hp <= 0.0f) {
        BattleManager& battle = BattleManager::Instance();
        // The result is told from the local player's side, so the opponent's fall is a WIN. Once
        // the battle has ended, further damage sends no second result.
        if (battle.GetBattleState() != BATTLE_STATE::BATTLE_END) {
            battle.SendBattleEnd(IsLocal() ? BATTLE_RESULT::LOSE : BATTLE_RESULT::WIN);
        }
        hp = 0.0f;
    } else if (hp > GetStat(STAT_TYPE::HP)) {
        // The cap is the plain HP stat, so healing beyond it is lost.
        hp = GetStat(STAT_TYPE::HP);
    }
    m_cStat.SetHPCur(hp);
    if (UIBattle* screen = BattleManager::Instance().GetUIBattle()) {
        screen->RefreshHPUI();
    }
}

void Player::SetShield(float fValue) {
    m_cStat.SetShield(fValue);
    if (UIBattle* screen = BattleManager::Instance().GetUIBattle()) {
        screen->RefreshHPUI();
    }
}

void Player::SetSpeedGauge(float fValue) {
    m_cStat.SetSpeedGauge(fValue);
    if (UIBattle* screen = BattleManager::Instance().GetUIBattle()) {
        screen->RefreshSpeedUI();
    }
}

void Player::SetSP(int32_t nSP) {
    m_nSP = nSP;
    if (!IsLocal()) {
        return;
    }
    if (UIBattle* screen = BattleManager::Instance().GetUIBattle()) {
        screen->RefreshSPUI(nSP != 0 ? SP_ANI_STATE::IDLE : SP_ANI_STATE::EMPTY);
        screen->RefreshUI();
    }
}

// Hands out the live place rather than a copy, so writing through the pointer changes the shop or
// inventory. An index out of range gives nullptr without a log line, and callers must check for
// it.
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

// The normal attack card is answered before the deck is searched and counts as level 1. A card
// missing from the deck is logged and also counts as level 1, which adds no level growth in
// SkillValueParse::GetSkillValue.
int32_t Player::GetCardHaveLevel(int32_t nCardID) const {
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

// Returns the deck place itself, so a caller that changes the result changes the deck. The deck
// must not be empty.
BattleCardInfo& Player::GetCardHaveRandomAI() {
    return m_listCardHave[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(m_listCardHave.size())))];
}

bool Player::CheckShopClear() const {
    return std::all_of(m_listShop.begin(), m_listShop.end(),
                       [](const BattleCardInfo& p) { return p.IsEmpty(); });
}

// Room means an empty place or a grade 1 copy to merge with, so a full inventory can still take a
// card it holds at grade 1. A grade 2 copy alone does not help, because a bought card arrives at
// grade 1. Whether the shop place itself is empty is left to BuyShop.
bool Player::CheckBuyShop(int32_t nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int32_t>(m_listShop.size())) {
        return false;
    }
    const int32_t cardID = m_listShop[static_cast<size_t>(nIndex)].m_nCardID;
    return std::any_of(m_listInven.begin(), m_listInven.end(), [cardID](const BattleCardInfo& p) {
        return p.IsEmpty() || (p.m_nCardID == cardID && p.m_nGrade == 1);
    });
}

// Plain conversion to an array index; a type from outside must pass HasKind first.
size_t Player::Kind(PACKET_INDEX_TYPE eType) {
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
    // Keeps the send counter from falling behind, since card uses replayed in a rejoin do not
    // raise it. With send 2 and receive 5 it moves to 5, so the next message is numbered 6 and
    // does not reuse an old number.
    if (m_dicPacketIndexSend[Kind(eType)] < nIndex) {
        m_dicPacketIndexSend[Kind(eType)] = nIndex;
    }
}

// The local player's own actions were applied when tapped, so acting on their messages again would
// buy or charge twice. In a rejoin those taps are gone and the messages rebuild both fighters.
bool Player::ActsOnReceive() const {
    return m_ePlayerType == PLAYER_TYPE::ENEMY || BattleManager::Instance().GetReJoin();
}

void Player::CreateShop() {
    // In a rejoin the shop comes from the replayed messages; a fresh draw would differ from the
    // one the other client saw.
    if (BattleManager::Instance().GetReJoin()) {
        return;
    }
    const auto deckSize = static_cast<int32_t>(m_listCardHave.size());
    for (BattleCardInfo& place : m_listShop) {
        // Each place is drawn on its own, so the same deck card can appear several times in one
        // shop.
        const BattleCardInfo& card = m_listCardHave[static_cast<size_t>(Random::Range(0, deckSize))];
        place.m_nCardID = card.m_nCardID;
        place.m_nLevel = card.m_nLevel;
        place.m_nGrade = 1;
    }
    PhotonManager::Instance().Send(PhotonData_ProtoResetShop(m_listShop));
}

void Player::ResetShop(bool bFree) {
    if (IsShopLock()) {
        return;
    }
    // The lock is taken for free rerolls too, so a tap meant for the old shop cannot at once buy a
    // card from the new one.
    m_bShopLock = true;
    m_fShopUnlockTime = Time::time() + kShopLockTime;
    // The screen shows only the local player's shop.
    UIBattle* screen = IsLocal() ? BattleManager::Instance().GetUIBattle() : nullptr;
    if (screen != nullptr) {
        for (int32_t i = 0; i < static_cast<int32_t>(m_listShop.size()); ++i) {
            screen->PlayCardAni(BATTLE_CARD_UI_TYPE::SHOP, i, CARD_ANI_STATE::SHOP_ON);
        }
    }
    if (!bFree) {
        SetSP(m_nSP - GameDefine::m_nResetShopSP);
    }
    CreateShop();
    if (screen != nullptr) {
        screen->RefreshUI();
        screen->PlayResetShopAni(ANI_STATE::ON);
    }
}

void Player::ResetShopReceive(const ProtoResetShop& msg) {
    if (!ActsOnReceive()) {
        return;
    }
    if (msg.listcardid_size() != static_cast<int>(m_listShop.size())) {
        Log::Error(UtilityClass::StrFormat("ProtoResetShop of fighter {0} has {1} cards for {2} shop places",
                                           GetUID(), msg.listcardid_size(), m_listShop.size()));
    }
    // Whether the reroll was free is judged from the old shop: an empty one matches the free
    // reroll that BuyShop starts after the last purchase. The test must come before the loop
    // below, which overwrites the places.
    if (!CheckShopClear()) {
        SetSP(m_nSP - GameDefine::m_nResetShopSP);
    }
    for (int i = 0; i < static_cast<int>(m_listShop.size()); ++i) {
        BattleCardInfo& place = m_listShop[static_cast<size_t>(i)];
        place.Reset();
        if (i < msg.listcardid_size()) {
            place.m_nCardID = msg.listcardid(i);
            // The level is looked up in this fighter's deck by card ID.
            place.m_nLevel = GetCardHaveLevel(place.m_nCardID);
        }
    }
}

// Replays the purchase as if the place had been tapped; an index outside the shop is refused in
// BuyShop.
void Player::BuyShopReceive(const ProtoBuyShop& msg) {
    if (!ActsOnReceive()) {
        return;
    }
    OnClickCardItem(BATTLE_CARD_UI_TYPE::SHOP, msg.nindex());
}

void Player::OnClickCardItem(BATTLE_CARD_UI_TYPE eType, int32_t nIndex) {
    if (BattleManager::Instance().GetBattleState() == BATTLE_STATE::BATTLE_END) {
        return;
    }
    if (eType == BATTLE_CARD_UI_TYPE::SHOP) {
        BuyShop(nIndex);
        return;
    }
    // Any other kind becomes nullptr here and is ignored without the error that GetBattleCardInfo
    // would log.
    BattleCardInfo* place = eType == BATTLE_CARD_UI_TYPE::INVEN ? GetBattleCardInfo(eType, nIndex) : nullptr;
    if (place == nullptr || place->IsEmpty()) {
        return;
    }
    if (IsLocal() && !BattleManager::Instance().GetReJoin()) {
        // Must come before the place is reset, because the message is built from the card still
        // lying in it.
        SendUseCard(*place, nIndex);
    }
    place->Reset();
    if (!IsLocal()) {
        return;
    }
    if (UIBattle* screen = BattleManager::Instance().GetUIBattle()) {
        screen->RefreshUI();
        screen->PlayCardAni(BATTLE_CARD_UI_TYPE::INVEN, nIndex, CARD_ANI_STATE::USE);
    }
}

// Buys one shop card for either fighter: check, pay, place or merge, then, for the local player
// only, show and announce it.
void Player::BuyShop(int32_t nIndex) {
    BattleManager& battle = BattleManager::Instance();
    const bool rejoin = battle.GetReJoin();
    BattleCardInfo* shopPlace = GetBattleCardInfo(BATTLE_CARD_UI_TYPE::SHOP, nIndex);
    // A copy, because the shop place is reset before the end; an index out of range becomes an
    // empty card and is refused below.
    const BattleCardInfo card = shopPlace != nullptr ? *shopPlace : BattleCardInfo{};
    // The lock binds only live local taps. The opponent's purchases and replayed ones have already
    // happened and must go through.
    const bool mayAct = !IsLocal() || rejoin || !IsShopLock();
    const bool canBuy = CheckBuyShop(nIndex);
    if (card.IsEmpty() || !mayAct || m_nSP < GameDefine::m_nBuyShopSP || !canBuy) {
        // A refused purchase of the opponent means that the two clients disagree about SP, shop or
        // inventory, so it is logged; a local refusal is an ordinary event and at most shows a
        // text.
        if (!IsLocal()) {
            Log::Error(
                UtilityClass::StrFormat("상점 구매 동기화 오류 SP: {0}, CheckBuyShop: {1}, Card ID: {2}",
                                        GetSP(), canBuy, static_cast<int32_t>(card.m_nCardID)));
        } else if (!card.IsEmpty() && mayAct && !rejoin && !battle.GetHeadless()) {
            if (m_nSP == 0) {
                UIManager::Instance().ShowMessage(TableManager::Instance().GetText(kTextNoSP),
                                                  kShopMessageTime);
            } else if (!canBuy) {
                UIManager::Instance().ShowMessage(TableManager::Instance().GetText(kTextInventoryFull),
                                                  kShopMessageTime);
            }
        }
        return;
    }
    SetSP(m_nSP - GameDefine::m_nBuyShopSP);

    auto same = [&card](const BattleCardInfo& p, int32_t grade) {
        return p.m_nCardID == card.m_nCardID && p.m_nGrade == grade;
    };
    // Four copies of a card make grade 3. The first takes an empty place at grade 1, the second
    // raises it to 2, the third takes a new place at grade 1, and the fourth raises that one to 2,
    // which then merges with the older grade 2. Purchases thus leave at most one grade 1 and one
    // grade 2 of a card, and a grade 3 card merges no further.
    auto first = std::find_if(m_listInven.begin(), m_listInven.end(),
                              [&](const BattleCardInfo& p) { return same(p, 1); });
    auto target = first;
    auto emptied = m_listInven.end();
    if (first == m_listInven.end()) {
        // CheckBuyShop guarantees an empty place here.
        target = std::find_if(m_listInven.begin(), m_listInven.end(),
                              [](const BattleCardInfo& p) { return p.IsEmpty(); });
        *target = card;
        // Set here because a shop place filled by ResetShopReceive is given no grade.
        target->m_nGrade = 1;
    } else {
        first->m_nGrade = 2;
        for (auto it = m_listInven.begin(); it != m_listInven.end(); ++it) {
            if (it != first && same(*it, 2)) {
                it->m_nGrade = 3;
                // The older grade 2 place keeps the merged card and the newer one is freed, so the
                // target moves to the older place for the animations.
                first->Reset();
                emptied = first;
                target = it;
                break;
            }
        }
    }
    // Not null here: a null place gave an empty card, which was refused above.
    shopPlace->Reset();

    if (!IsLocal()) {
        return;
    }
    const auto place = [this](auto it) {
        return it == m_listInven.end() ? -1 : static_cast<int32_t>(it - m_listInven.begin());
    };
    ShowBuy(place(target), place(emptied), nIndex);
    if (rejoin) {
        return;
    }
    // The purchase goes out before any free reroll, so the other client empties its copy of the
    // shop first and then charges no SP for the reroll.
    PhotonManager::Instance().Send(PhotonData_ProtoBuyShop(nIndex));
    if (CheckShopClear()) {
        ResetShop(true);
    }
}

void Player::ShowBuy(int32_t nTarget, int32_t nEmptied, int32_t nShop) const {
    UIBattle* screen = BattleManager::Instance().GetUIBattle();
    if (screen == nullptr) {
        return;
    }
    screen->RefreshUI();
    screen->PlayCardAni(BATTLE_CARD_UI_TYPE::INVEN, nTarget, CARD_ANI_STATE::INVEN_ON);
    if (nEmptied >= 0) {
        screen->PlayCardAni(BATTLE_CARD_UI_TYPE::INVEN, nEmptied, CARD_ANI_STATE::OFF);
    }
    screen->PlayCardAni(BATTLE_CARD_UI_TYPE::SHOP, nShop, CARD_ANI_STATE::USE);
}

// Unequal counters mean that an earlier attack has not been recorded as received yet. From 3 and 3
// this sends number 4, and further calls do nothing until SetPacketIndexReceive stores 4.
void Player::UseNormalAttack() {
    const size_t kind = Kind(PACKET_INDEX_TYPE::NORMAL_ATTACK);
    if (m_dicPacketIndexSend[kind] != m_dicPacketIndexReceive[kind]) {
        return;
    }
    ++m_dicPacketIndexSend[kind];
    // The added 10 is grade 1 and index 0 in the layout that SkillValueParse unpacks.
    PhotonManager::Instance().Send(PhotonData_ProtoUseCard(
        GetUID(), GameDefine::m_nNormalAttackCardID * 100 + 10, m_dicPacketIndexSend[kind]));
}

void Player::SendUseCard(const BattleCardInfo& card, int32_t nIndex) {
    const TableCardInfo* info = TableManager::Instance().GetCard(card.m_nCardID);
    const PACKET_INDEX_TYPE eKind =
        SkillValueParse::GetPacketIndexType(info != nullptr ? info->m_eCardType : CARD_TYPE::NONE);
    // A card of no known kind has no counter, so nothing is sent.
    if (eKind == PACKET_INDEX_TYPE::NONE) {
        return;
    }
    ++m_dicPacketIndexSend[Kind(eKind)];
    // The index takes the last decimal digit, so it must stay below 10 or it would run into the
    // grade.
    PhotonManager::Instance().Send(PhotonData_ProtoUseCard(GetUID(), card.GetSkillID() * 10 + nIndex,
                                                           m_dicPacketIndexSend[Kind(eKind)]));
}

void Player::NormalAttackEnd() {
    // The tutorial explains SP first; its next button ends the turn.
    if (TutorialManager::Instance().ShowNextUIAt(TUTORIAL_STEP::NORMAL_ATTACK)) {
        return;
    }
    // The list is a member reused every turn, so last turn's entries must go before the buffs are
    // processed, or they would be announced again.
    m_listTurnEndBuff.clear();
    m_cBuff.ProcessTurn(m_listTurnEndBuff);
    const size_t kind = Kind(PACKET_INDEX_TYPE::TURN_END);
    ++m_dicPacketIndexSend[kind];
    PhotonManager::Instance().Send(
        PhotonData_ProtoTurnEnd(GetUID(), m_dicPacketIndexSend[kind], m_listTurnEndBuff));
}
