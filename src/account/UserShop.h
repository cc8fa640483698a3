#pragma once

#include <cstdint>

#include "platform/anticheat/ObscuredValue.h"
#include "tables/TableRewardInfo.h"
#include "tables/TableShopInfo.h"

// One of today's daily offers: the product, its rolled content and whether it was bought.
class UserShop {
public:
    // Rolls the product's reward anew; not purchased.
    void Reset(const TableShopInfo& product);
    // An offer as it was stored: its content is not rolled again.
    void Load(const TableShopInfo& product, const TableRewardInfo& reward, bool bPurchased);

    // Gold for a gold offer of pieces: the unit price by rarity × the amount (× 2 for character
    // pieces); 0 for every other offer.
    int32_t m_nPrice() const;

    const TableShopInfo* m_cTableShopInfo = nullptr;
    TableRewardInfo m_cRewardInfo;
    ObscuredBool m_bPurchased = false;
};
