/*
 * Holds the level-up costs as one list per rarity, indexed by level. Init splits each row into
 * four entries, one for each rarity, so the lists grow in step and keep the row order.
 * GetLevelUPInfo returns a pointer into a list, which Destroy invalidates.
 */
#include "tables/TableLevelUP.h"

#include <array>

#include "platform/engine/Log.h"
#include "tables/TableFile.h"

namespace {

struct CostColumns {
    RARITY_TYPE rarity;
    const char* quantity;
    const char* price;
};
constexpr std::array<CostColumns, 4> kCostColumns = {{
    {RARITY_TYPE::COMMON, "commonquantity", "commonprice"},
    {RARITY_TYPE::RARE, "rarequantity", "rareprice"},
    {RARITY_TYPE::EPIC, "epicquantity", "epicprice"},
    {RARITY_TYPE::LEGEND, "legendquantity", "legendprice"},
}};

}  // namespace

void TableLevelUP::Init(const TableFile& file) {
    for (const CostColumns& c : kCostColumns) {
        // Indexing creates an empty list, so with a table of no rows a lookup reports the level,
        // not the rarity, as missing.
        m_dicLevelUP[c.rarity];
    }
    for (const TableRow& row : file.Rows()) {
        int32_t level = row.Int("level");
        for (const CostColumns& c : kCostColumns) {
            m_dicLevelUP[c.rarity].push_back(TableLevelUPInfo{level, row.Int(c.quantity), row.Int(c.price)});
        }
    }
}

void TableLevelUP::Destroy() {
    m_dicLevelUP.clear();
}

const TableLevelUPInfo* TableLevelUP::GetLevelUPInfo(RARITY_TYPE rarity, int32_t level) const {
    auto it = m_dicLevelUP.find(rarity);
    if (it == m_dicLevelUP.end()) {
        Log::Error("TableLevelUP Null Key: " + EnumName(rarity));
        return nullptr;
    }
    // The level is a position from 0 in row order, not matched against the "level" column: three
    // rows accept 0 to 2.
    if (level < 0 || static_cast<size_t>(level) >= it->second.size()) {
        Log::Error("TableLevelUP Null RarityType: " + EnumName(rarity) + ", Level: " + std::to_string(level));
        return nullptr;
    }
    return &it->second[static_cast<size_t>(level)];
}

std::string TableLevelUP::Summary() const {
    // Any rarity would do for the row count, since each row adds one entry to every list.
    auto it = m_dicLevelUP.find(RARITY_TYPE::COMMON);
    size_t rows = it == m_dicLevelUP.end() ? 0 : it->second.size();
    return std::to_string(rows) + " rows: " + std::to_string(m_dicLevelUP.size()) + " rarities";
}
