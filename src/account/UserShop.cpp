#include "account/UserShop.h"

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "tables/TableManager.h"

namespace {
// Gold per piece by rarity: common, rare, epic, legend.
constexpr std::array<int32_t, 4> kUnitPrice = {1, 10, 100, 4000};

int32_t UnitPrice(RARITY_TYPE eRarity) {
    const int32_t rarity = ToInt(eRarity);
    return rarity >= 0 && rarity < static_cast<int32_t>(kUnitPrice.size())
               ? kUnitPrice[static_cast<size_t>(rarity)]
               : 0;
}
}  // namespace

void UserShop::Reset(const TableShopInfo& product) {
    m_cTableShopInfo = &product;
    const std::vector<TableRewardInfo> roll =
        product.m_cReward.GachaReward(TableManager::Instance(), Random::Shared());
    if (roll.size() != 1) {
        Log::Error("일일 상품 보상 갯수가 1이 아님 ID: " + std::to_string(product.m_nID));
    }
    // A roll without an entry leaves an empty offer of nothing, which costs nothing.
    m_cRewardInfo = roll.empty() ? TableRewardInfo{REWARD_TYPE::GOLD, 0, 0, 0, 0} : roll.front();
    m_bPurchased = false;
}

void UserShop::Load(const TableShopInfo& product, const TableRewardInfo& reward, bool bPurchased) {
    m_cTableShopInfo = &product;
    m_cRewardInfo = reward;
    m_bPurchased = bPurchased;
}

int32_t UserShop::m_nPrice() const {
    if (m_cTableShopInfo == nullptr || m_cTableShopInfo->m_eBuyType != BUY_TYPE::GOLD) {
        return 0;
    }
    const TableManager& tables = TableManager::Instance();
    const int32_t amount = m_cRewardInfo.m_nMax;
    switch (m_cRewardInfo.m_eRewardType) {
        case REWARD_TYPE::CARD_PUZZLE_ID: {
            const TableCardInfo* card = tables.GetCard(m_cRewardInfo.m_nValue);
            return card != nullptr ? UnitPrice(card->m_eRarity) * amount : 0;
        }
        case REWARD_TYPE::CHAR_PUZZLE_ID: {
            const TableCharInfo* character = tables.GetChar(m_cRewardInfo.m_nValue);
            return character != nullptr ? UnitPrice(character->m_eRarity) * amount * 2 : 0;
        }
        default:
            Log::Error("일일 상품이 보상이 잘못됨 ID: " + std::to_string(m_cTableShopInfo->m_nID));
            return 0;
    }
}
