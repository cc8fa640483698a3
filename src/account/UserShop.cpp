/*
 * Holds one daily offer and prices it through the economy's shared rules; before Load there is no
 * product and the price is 0.
 */
#include "account/UserShop.h"

#include "economy/EconomyRules.h"
#include "economy/PlayerRecord.h"
#include "platform/engine/Random.h"
#include "tables/TableManager.h"

void UserShop::Load(const TableShopInfo& product, const TableRewardInfo& reward, bool bPurchased) {
    // Keeps the address of the table's row, so the row must outlive this offer.
    m_cTableShopInfo = &product;
    m_cRewardInfo = reward;
    m_bPurchased = bPurchased;
}

int32_t UserShop::m_nPrice() const {
    if (m_cTableShopInfo == nullptr) {
        return 0;
    }
    // The price the host takes, by the same rules.
    const EconomyRules rules(TableManager::Instance(), Random::Shared());
    return static_cast<int32_t>(
        rules.OfferPrice(PlayerRecord::Offer{m_cTableShopInfo->m_nID, m_cRewardInfo, m_bPurchased.Get()}));
}
