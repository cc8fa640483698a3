/*
 * Loads the computer opponent's decks into a hash map by id and hands out pointers into it. Init
 * builds a deck per row, GetAICard looks one up, and Destroy empties the map, after which pointers
 * from GetAICard dangle.
 */
#include "tables/TableAICard.h"

#include <algorithm>

#include "frame/GameDefine.h"
#include "platform/engine/Log.h"
#include "tables/TableFile.h"

void TableAICard::Init(const TableFile& file) {
    for (const TableRow& row : file.Rows()) {
        TableAICardInfo info;
        info.m_nID = row.Int("id");
        for (int32_t n = 1; n <= GameDefine::m_nCardSlotSettingCount; ++n) {
            int32_t card = row.Int("c" + std::to_string(n));
            // A card already listed is dropped, so columns 5, 5, 7 leave {5, 7}.
            if (std::find(info.m_listCardID.begin(), info.m_listCardID.end(), card) ==
                info.m_listCardID.end()) {
                info.m_listCardID.push_back(card);
            }
        }
        // A list shorter than the column count means a repeated card; the deck is logged but still
        // stored.
        if (static_cast<int32_t>(info.m_listCardID.size()) < GameDefine::m_nCardSlotSettingCount) {
            Log::Error("AICard 데이터 카드 중복 ID: " + std::to_string(info.m_nID));
        }
        // Copied because `info` is moved from before the error text needs the id.
        int32_t id = info.m_nID;
        if (!m_dicAICard.emplace(id, std::move(info)).second) {
            throw row.Error("id " + std::to_string(id) + " is repeated");
        }
    }
}

void TableAICard::Destroy() {
    m_dicAICard.clear();
}

const TableAICardInfo* TableAICard::GetAICard(int32_t id) const {
    auto it = m_dicAICard.find(id);
    if (it == m_dicAICard.end()) {
        Log::Error("TableAICardInfo Null Key: " + std::to_string(id));
        return nullptr;
    }
    return &it->second;
}

std::string TableAICard::Summary() const {
    return std::to_string(m_dicAICard.size()) + " rows";
}
