#pragma once

#include <cstdint>
#include <string>

#include "tables/OrderedMap.h"
#include "tables/TableAIInfo.h"

class TableFile;

// The computer opponent's strength by band of rating classes, in table order.
class TableAI {
public:
    void Init(const TableFile& file);
    void Destroy();

    // The first row, in table order, whose band holds `nClass`.
    const TableAIInfo* GetAI(int32_t nClass) const;
    std::string Summary() const;

private:
    OrderedMap<int32_t, TableAIInfo> m_dicAI;
};
