/*
 * Keeps one parsed reward per rating class and rolls it on request. Init fills the map that the
 * rolls then read, and Destroy empties it.
 */
#include "tables/TableBattleResult.h"

#include "platform/engine/Log.h"
#include "tables/TableFile.h"

void TableBattleResult::Init(const TableFile& file) {
    for (const TableRow& row : file.Rows()) {
        int32_t id = row.Int("id");
        TableReward reward;
        reward.ParseReward(row);
        // Init adds to the rows already held, so loading again without Destroy first throws on the
        // first id that is still present. Rows added before a throw stay in the map.
        if (!m_dicBattleResult.emplace(id, std::move(reward)).second) {
            throw row.Error("id " + std::to_string(id) + " is repeated");
        }
    }
}

void TableBattleResult::Destroy() {
    m_dicBattleResult.clear();
}

std::vector<TableRewardInfo> TableBattleResult::GachaBattleResultReward(int32_t nClass,
                                                                        const TableManager& tables,
                                                                        RandomSource& random) const {
    auto it = m_dicBattleResult.find(nClass);
    if (it == m_dicBattleResult.end()) {
        Log::Error("TableBattleResult Null Key: " + std::to_string(nClass));
        return {};
    }
    return it->second.GachaReward(tables, random);
}

std::string TableBattleResult::Summary() const {
    // Both numbers are the same count, because Init lets each class in once.
    return std::to_string(m_dicBattleResult.size()) + " rows: " + std::to_string(m_dicBattleResult.size()) +
           " rating classes";
}
