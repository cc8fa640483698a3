/*
 * Sorts the shop rows into one list per product type and finds them again by type or by id. Init
 * creates the lists before reading rows, so the set of keys also serves as the check on each row's
 * product type. Look-ups return pointers into these lists, which stay usable only while the lists
 * are neither cleared nor replaced.
 */
#include "tables/TableShop.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "frame/UtilityClass.h"
#include "platform/engine/Log.h"
#include "tables/TableFile.h"

namespace {

BUY_TYPE ReadBuyType(const std::string& text, int32_t id) {
    if (text == "free") {
        return BUY_TYPE::FREE;
    }
    if (text == "gold") {
        return BUY_TYPE::GOLD;
    }
    if (text == "crystal") {
        return BUY_TYPE::CRYSTAL;
    }
    Log::Error(UtilityClass::StrFormat("Shop 데이블 buytype error(ID: {0})", id));
    return BUY_TYPE::FREE;
}

}  // namespace

void TableShop::Init(const TableFile& file) {
    // One list per product type, in ascending order of the type's number: GetShopInfo walks them so.
    std::vector<PRODUCT_TYPE> types;
    for (const auto& member : EnumInfo<PRODUCT_TYPE>::members) {
        // NONE and MAX get no list, so a row that uses either number is rejected like an unknown
        // one.
        if (member.value != PRODUCT_TYPE::NONE && member.value != PRODUCT_TYPE::MAX) {
            types.push_back(member.value);
        }
    }
    std::sort(types.begin(), types.end(), [](PRODUCT_TYPE a, PRODUCT_TYPE b) { return ToInt(a) < ToInt(b); });
    for (PRODUCT_TYPE type : types) {
        m_dicShop.GetOrInsert(type);
    }
    // Ids must be unique across all product types, not just within one, because FindShopInfo
    // searches by id alone.
    std::unordered_set<int32_t> ids;
    for (const TableRow& row : file.Rows()) {
        TableShopInfo info;
        info.m_nID = row.Int("id");
        if (!ids.insert(info.m_nID).second) {
            throw row.Error("id " + std::to_string(info.m_nID) + " is repeated");
        }
        int32_t productType = row.Int("producttype");
        // The cast accepts numbers that match no enumerator; the Find that follows is what rejects
        // them.
        info.m_eProductType = static_cast<PRODUCT_TYPE>(productType);
        std::vector<TableShopInfo>* list = m_dicShop.Find(info.m_eProductType);
        if (!list) {
            throw row.Error("key \"producttype\" is no product type: " + std::to_string(productType));
        }
        info.m_eBuyType = ReadBuyType(row.Text("buytype"), info.m_nID);
        info.m_nBuyPrice = row.Int("buyprice");
        info.m_strIcon = row.Text("icon");
        info.m_nValue = row.Int("value");
        info.m_cReward.ParseReward(row);
        // The row is moved away here, so info must not be read afterwards.
        list->push_back(std::move(info));
    }
}

void TableShop::Destroy() {
    m_dicShop.clear();
}

// A product type without rows yields an empty list, not nullptr; nullptr means that the type has
// no list at all.
const std::vector<TableShopInfo>* TableShop::GetShopList(PRODUCT_TYPE type) const {
    const std::vector<TableShopInfo>* list = m_dicShop.Find(type);
    if (!list) {
        Log::Error("TableShop Null Key: " + EnumName(type));
    }
    return list;
}

const TableShopInfo* TableShop::GetShopInfo(int32_t id) const {
    const TableShopInfo* info = FindShopInfo(id);
    if (info == nullptr) {
        Log::Error("TableShop Type, ID Null: " + std::to_string(id));
    }
    return info;
}

const TableShopInfo* TableShop::FindShopInfo(int32_t id) const {
    // Scans list by list, so the cost grows with the number of products.
    for (const auto& [type, list] : m_dicShop) {
        for (const TableShopInfo& info : list) {
            if (info.m_nID == id) {
                return &info;
            }
        }
    }
    return nullptr;
}

std::string TableShop::Summary() const {
    size_t rows = 0;
    std::string types;
    for (const auto& [type, list] : m_dicShop) {
        rows += list.size();
        // Each piece brings its own leading space, and types without products are shown with 0.
        types += " " + EnumName(type) + " " + std::to_string(list.size());
    }
    return std::to_string(rows) + " rows; products" + types;
}
