/*
 * Holds a shop row as TableShop::Init fills it, with the reward still as unrolled entries in
 * m_cReward.
 */
#pragma once

#include <cstdint>
#include <string>

#include "frame/GameEnums.h"
#include "tables/TableReward.h"

// One product of the shop.
struct TableShopInfo {
    int32_t m_nID = 0;
    PRODUCT_TYPE m_eProductType = PRODUCT_TYPE::NONE;
    BUY_TYPE m_eBuyType = BUY_TYPE::FREE;
    int32_t m_nBuyPrice = 0;
    std::string m_strIcon;
    int32_t m_nValue = 0;
    TableReward m_cReward;
};
