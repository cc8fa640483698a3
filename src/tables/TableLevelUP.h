#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/EnumComparer.h"
#include "frame/GameEnums.h"
#include "tables/TableLevelUPInfo.h"

class TableFile;

// Level-up costs by rarity; entry L of a rarity's list is the step from level L to L + 1.
class TableLevelUP {
public:
    void Init(const TableFile& file);
    void Destroy();

    const TableLevelUPInfo* GetLevelUPInfo(RARITY_TYPE rarity, int32_t level) const;
    std::string Summary() const;

private:
    std::unordered_map<RARITY_TYPE, std::vector<TableLevelUPInfo>, RARITY_TYPE_Comparer, RARITY_TYPE_Comparer>
        m_dicLevelUP;
};
