#pragma once

#include <cstdint>

#include "platform/anticheat/ObscuredValue.h"
#include "tables/TableRewardInfo.h"
#include "tables/TableShopInfo.h"

// One of today's daily offers as the host rolled it: the product, its content and whether it was
// bought.
class UserShop {
public:
    void Load(const TableShopInfo& product, const TableRewardInfo& reward, bool bPurchased);

    // Gold for a gold offer of pieces, as the economy's rules price it (EconomyRules::OfferPrice);
    // 0 for every other offer.
    int32_t m_nPrice() const;

    const TableShopInfo* m_cTableShopInfo = nullptr;
    TableRewardInfo m_cRewardInfo;
    ObscuredBool m_bPurchased = false;
};
