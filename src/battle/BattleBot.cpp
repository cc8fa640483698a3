/*
 * Makes at most one move for a fighter on each think tick: play a card, else buy one, else reroll
 * the shop. The update gathers time, checks that the battle runs and the fighter lives, then asks
 * the two choosers, which read the inventory and the shop and return a place or -1. The move goes
 * out through the fighter's own tap and reset calls, so the timer is the one thing kept between
 * calls.
 */
#include "battle/BattleBot.h"

#include <algorithm>

#include "battle/BattleCore.h"
#include "frame/GameDefine.h"

void BattleBot::OnUpdate(Player& player, float fDelta) {
    m_fThinkTimer += fDelta;
    if (m_fThinkTimer < kThinkTime) {
        return;
    }
    // The remainder is dropped, so one long frame gives one think and not several.
    m_fThinkTimer = 0.0f;
    const BATTLE_STATE eState = player.GetCore().GetBattleState();
    if ((eState != BATTLE_STATE::BATTLE_DOING && eState != BATTLE_STATE::BATTLE_ACTION) || player.IsDie()) {
        return;
    }
    if (const int32_t play = ChoosePlay(player); play >= 0) {
        player.OnClickCardItem(BATTLE_CARD_UI_TYPE::INVEN, play);
        return;
    }
    // Returns ahead of the reroll as well, so a poor fighter saves its SP.
    if (player.GetSP() < GameDefine::m_nBuyShopSP) {
        return;
    }
    if (const int32_t buy = ChooseBuy(player); buy >= 0) {
        player.OnClickCardItem(BATTLE_CARD_UI_TYPE::SHOP, buy);
        return;
    }
    // Stuck: nothing on offer fits. A reroll keeps one SP for the purchase after it.
    if (player.GetSP() > GameDefine::m_nResetShopSP) {
        player.ResetShop(false);
    }
}

int32_t BattleBot::ChoosePlay(const Player& player) {
    const std::vector<BattleCardInfo>& inven = player.GetInven();
    const bool full =
        std::none_of(inven.begin(), inven.end(), [](const BattleCardInfo& p) { return p.IsEmpty(); });
    int32_t best = -1;
    int32_t bestGrade = 0;
    for (size_t i = 0; i < inven.size(); ++i) {
        // Strictly greater, so the first of equal grades wins: grades 1, 2, 2 give place 1.
        if (!inven[i].IsEmpty() && inven[i].m_nGrade > bestGrade) {
            best = static_cast<int32_t>(i);
            bestGrade = inven[i].m_nGrade;
        }
    }
    // A grade-1 card waits for its copy unless the places are all taken.
    return bestGrade >= 2 || (full && bestGrade == 1) ? best : -1;
}

int32_t BattleBot::ChooseBuy(const Player& player) {
    const std::vector<BattleCardInfo>& shop = player.GetShop();
    const std::vector<BattleCardInfo>& inven = player.GetInven();
    int32_t fits = -1;
    for (size_t i = 0; i < shop.size(); ++i) {
        if (shop[i].IsEmpty() || !player.CheckBuyShop(static_cast<int32_t>(i))) {
            continue;
        }
        const int32_t cardID = shop[i].m_nCardID;
        const bool merges = std::any_of(inven.begin(), inven.end(), [cardID](const BattleCardInfo& p) {
            return p.m_nCardID == cardID && p.m_nGrade == 1;
        });
        // A merge wins over a card that merely fits, even one found earlier.
        if (merges) {
            return static_cast<int32_t>(i);
        }
        if (fits < 0) {
            fits = static_cast<int32_t>(i);
        }
    }
    return fits;
}
