/*
 * Builds a computer opponent from the player's own battle data and then plays its cards on a
 * random timer. SendBattleUserAI picks the AI row, deck, character and levels and sends them;
 * ReceiveTableAICardID sets the same two table rows from a received deck ID. Reset binds the enemy
 * fighter and stops the timer, and ResetSkillTime starts it. From then on OnUpdateAI counts game
 * time and calls UseCardAI, which waits while an earlier use is still pending.
 */
#include "battle/BattleAI.h"

#include <algorithm>

#include "battle/BattleCore.h"
#include "battle/BattleRound.h"
#include "battle/Player.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/engine/Log.h"
#include "tables/TableManager.h"

namespace {

constexpr int32_t kStarterCharID = 40001;
constexpr int32_t kRareCharID = 41001;

// A negative rarity value counts as 0, so it cannot lower a level or strength sum.
int32_t Rarity(RARITY_TYPE eRarity) {
    return std::max(0, ToInt(eRarity));
}

// The character the opponent uses for the rating class and the drawn character's rarity.
int32_t ChooseChar(int32_t nClass, const TableCharInfo& drawn) {
    // Low classes are spared rare opponents: in class 2 or 3 a drawn LEGEND becomes kRareCharID
    // and an EPIC kStarterCharID, while in class 4 or 5 just a LEGEND is replaced.
    if (nClass == 1) {
        return kStarterCharID;
    }
    if (nClass == 2 || nClass == 3) {
        if (drawn.m_eRarity == RARITY_TYPE::LEGEND) {
            return kRareCharID;
        }
        if (drawn.m_eRarity == RARITY_TYPE::EPIC) {
            return kStarterCharID;
        }
    }
    if ((nClass == 4 || nClass == 5) && drawn.m_eRarity == RARITY_TYPE::LEGEND) {
        return kStarterCharID;
    }
    return drawn.m_nID;
}

const TableCharInfo* DrawChar(const TableManager& tables, RandomSource& random) {
    const auto& chars = tables.GetDicChar();
    if (chars.size() == 0) {
        return nullptr;
    }
    // The upper bound is exclusive, as the pick is used as an offset from begin().
    const auto pick = random.Range(0, static_cast<int32_t>(chars.size()));
    return &(chars.begin() + pick)->second;
}

}  // namespace

void BattleAI::Reset() {
    // A negative time means stopped: OnUpdateAI does nothing until ResetSkillTime has run.
    m_fSkillTime = -1.0f;
    m_fSkillTimeNext = -1.0f;
    m_nPendingUse = 0;
    m_cAIPlayer = &m_pCore->GetEnemy();
}

void BattleAI::SendBattleUserAI(const ProtoBattleUser& user, bool bTutorial) {
    ProtoBattleUser ai = user;
    // The player's client announces the computer as the UID after its own; a client of the
    // computer's own, as its own actor.
    const int32_t self = m_pCore->GetMyUID();
    ai.set_nuid(self == user.nuid() ? user.nuid() + 1 : self);
    // The tutorial opponent is the player's own data under another UID, with no deck row sent.
    if (bTutorial) {
        m_pCore->Send(ai);
        return;
    }
    const TableManager& tables = m_pCore->Tables();
    RandomSource& random = m_pCore->GetRandom();
    const int32_t nClass = UtilityClass::GetClass(user.nrating());
    m_cTableAIInfo = tables.GetAIInfo(nClass);
    m_cTableAICardInfo = m_cTableAIInfo != nullptr ? tables.GetAICardInfo(*m_cTableAIInfo, random) : nullptr;
    const TableCharInfo* drawn = DrawChar(tables, random);
    const TableCharInfo* own = tables.GetChar(user.ncharid());
    // Nothing has been sent at this point, so a missing row leaves no half-announced opponent.
    if (m_cTableAIInfo == nullptr || m_cTableAICardInfo == nullptr || drawn == nullptr || own == nullptr) {
        Log::Error(UtilityClass::StrFormat(
            "BattleAI: no computer opponent for rating class {0}: its AI row, deck or characters are missing",
            nClass));
        return;
    }
    ProtoTableAICardID deckRow;
    deckRow.set_naicardid(m_cTableAICardInfo->m_nID);
    m_pCore->Send(deckRow);

    const TableCharInfo* used = tables.GetChar(ChooseChar(nClass, *drawn));
    if (used == nullptr) {
        used = drawn;
    }
    ai.set_ncharid(used->m_nID);

    // Each card counts twice its rarity plus its level, so rarity 2 at level 5 adds 9. A card
    // without a level entry counts as level 1.
    float strength = 0.0f;
    for (int i = 0; i < user.listcardid_size(); ++i) {
        const TableCardInfo* card = tables.GetCard(user.listcardid(i));
        const int32_t level = i < user.listcardlevel_size() ? user.listcardlevel(i) : 1;
        strength += static_cast<float>((card != nullptr ? Rarity(card->m_eRarity) : 0) * 2 + level);
    }
    const auto d = static_cast<int32_t>(
        RoundHalfEven(strength / static_cast<float>(GameDefine::m_nCardSlotSettingCount)));

    // Matches display levels, not raw ones: a player at level 10 with rarity 1 shows 12, so an
    // opponent of rarity 3 starts from 12 - 6 = 6 before the random addition. The cap leaves room
    // for the rarity part in the same way.
    const int32_t displayLevel = std::max(1, user.ncharlevel()) + Rarity(own->m_eRarity) * 2;
    const int32_t usedRarity = Rarity(used->m_eRarity);
    const int32_t h = std::max(1, displayLevel - usedRarity * 2);
    ai.set_ncharlevel(std::min(GameDefine::m_nCardMaxLevel - usedRarity * 2,
                               h + m_cTableAIInfo->GetAddLevelRandom(random)));

    ai.set_strnickname(tables.GetNickName(random));

    // From 200 below the player's rating to 99 above it, but not under 0. A result 500 or more
    // over the top class bound is drawn again between that bound and 999 above it.
    int32_t rating = std::max(0, random.RangeInclusive(user.nrating() - 200, user.nrating() + 99));
    const int32_t top = GameDefine::m_arrRatingClass.back();
    if (rating >= top + 500) {
        rating = random.RangeInclusive(top, top + 999);
    }
    ai.set_nrating(rating);

    const std::vector<int32_t>& deck = m_cTableAICardInfo->m_listCardID;
    // Overwrites the card slots copied from the player, so neither a longer deck nor a longer slot
    // list is read past its end.
    for (size_t i = 0; i < deck.size() && static_cast<int>(i) < ai.listcardid_size(); ++i) {
        const TableCardInfo* card = tables.GetCard(deck[i]);
        const int32_t rarity = card != nullptr ? Rarity(card->m_eRarity) : 0;
        ai.set_listcardid(static_cast<int>(i), deck[i]);
        if (static_cast<int>(i) < ai.listcardlevel_size()) {
            // Takes the rarity part back out of the mean strength: with d = 9, a card of rarity 3
            // starts from level 3. The inner and outer max keep the level at 1 or more.
            const int32_t level =
                std::max(1, std::max(1, d - rarity * 2) + m_cTableAIInfo->GetAddLevelRandom(random));
            ai.set_listcardlevel(static_cast<int>(i),
                                 std::min(GameDefine::m_nCardMaxLevel - rarity * 2, level));
        }
    }

    const float bonus[] = {GameDefine::m_fStatCollectionAttack, GameDefine::m_fStatCollectionSpeed,
                           GameDefine::m_fStatCollectionDefense, GameDefine::m_fStatCollectionHP};
    for (int i = 0; i < 4 && i < ai.liststatcollection_size(); ++i) {
        // Lowers each collection stat by 0 to 5 steps of its bonus, stopping at 0, so the opponent
        // does not exceed the player here.
        const auto k = static_cast<float>(random.RangeInclusive(-5, 0));
        ai.set_liststatcollection(i, std::max(0.0f, ai.liststatcollection(i) + k * bonus[i]));
    }
    m_pCore->Send(ai);
}

void BattleAI::ReceiveTableAICardID(int32_t nAICardID, int32_t nClass) {
    const TableManager& tables = m_pCore->Tables();
    m_cTableAIInfo = tables.GetAIInfo(nClass);
    m_cTableAICardInfo = tables.GetAICardInfoByID(nAICardID);
}

void BattleAI::ResetSkillTime() {
    m_fSkillTime = 0.0f;
    const int32_t spUp = m_cAIPlayer != nullptr ? m_cAIPlayer->GetSPUp() : GameDefine::m_nStartSPUP;
    // Each SPUp point above the start value shortens the wait by a fifth: 2 points give a factor
    // of 0.6, and 5 or more give 0, a card use on nearly every update.
    const float f =
        std::max(0.0f, static_cast<float>(std::max(0, spUp - GameDefine::m_nStartSPUP)) * -0.2f + 1.0f);
    if (m_cTableAIInfo == nullptr) {
        m_fSkillTimeNext = -1.0f;
        return;
    }
    m_fSkillTimeNext =
        m_pCore->GetRandom().Range(f * m_cTableAIInfo->m_fSkillTimeMin, f * m_cTableAIInfo->m_fSkillTimeMax);
}

void BattleAI::OnUpdateAI(float fDelta) {
    if (m_fSkillTime < 0.0f || m_fSkillTimeNext < 0.0f) {
        return;
    }
    m_fSkillTime += fDelta;
    if (m_fSkillTimeNext < m_fSkillTime) {
        // The timer restarts before the use is tried, so a use that UseCardAI turns down waits a
        // full new interval.
        ResetSkillTime();
        UseCardAI();
    }
}

void BattleAI::UseCardAI() {
    // One use at a time: its SP is spent when the room returns it, on every client alike.
    if (m_cAIPlayer == nullptr || m_cTableAIInfo == nullptr || m_cAIPlayer->GetSP() <= 0 ||
        m_nPendingUse > 0) {
        return;
    }
    // A copy: the grade is the use's, not the deck's.
    BattleCardInfo card = m_cAIPlayer->GetCardHaveRandomAI();
    const int32_t sp = m_cAIPlayer->GetSP();
    const int32_t a = m_pCore->GetRandom().Range(0, 100);
    int32_t grade = 1;
    // With rates of 10 and 30, rolls 0 to 9 ask for grade 3 and 10 to 39 for grade 2. A roll of 5
    // with 2 SP fails the first test but passes the second, so it becomes grade 2.
    if (a < m_cTableAIInfo->m_nGradeRate3 && sp > 2) {
        grade = 3;
    } else if (a < m_cTableAIInfo->m_nGradeRate3 + m_cTableAIInfo->m_nGradeRate2 && sp > 1) {
        grade = 2;
    }
    card.m_nGrade = grade;
    m_cAIPlayer->SendUseCard(card, 0);
    ++m_nPendingUse;
}

void BattleAI::UseCardApplied() {
    // Stops at 0, since a negative count would let more than one use be pending later.
    m_nPendingUse = std::max(0, m_nPendingUse - 1);
}
