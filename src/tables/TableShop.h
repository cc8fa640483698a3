#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/EnumComparer.h"
#include "frame/GameEnums.h"
#include "tables/OrderedMap.h"
#include "tables/TableShopInfo.h"

class TableFile;

// The shop's products: one list per product type, in ascending order of the type's number, each
// list in table order.
class TableShop {
public:
    void Init(const TableFile& file);
    void Destroy();

    const std::vector<TableShopInfo>* GetShopList(PRODUCT_TYPE type) const;
    // The first product with that id, whatever its type; GetShopInfo logs an id the table lacks,
    // FindShopInfo does not (a client may name any number).
    const TableShopInfo* GetShopInfo(int32_t id) const;
    const TableShopInfo* FindShopInfo(int32_t id) const;
    std::string Summary() const;

private:
    OrderedMap<PRODUCT_TYPE, std::vector<TableShopInfo>, PRODUCT_TYPE_Comparer, PRODUCT_TYPE_Comparer>
        m_dicShop;
};
