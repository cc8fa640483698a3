/*
 * Declares the store of opponent decks, filled by Init and read through GetAICard, whose pointers
 * do not outlive Destroy.
 */
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "tables/TableAICardInfo.h"

class TableFile;

// The computer opponent's decks by id.
class TableAICard {
public:
    void Init(const TableFile& file);
    void Destroy();

    const TableAICardInfo* GetAICard(int32_t id) const;
    std::string Summary() const;

private:
    std::unordered_map<int32_t, TableAICardInfo> m_dicAICard;
};
