#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tables/TableReward.h"

class RandomSource;
class TableFile;
class TableManager;

// What a battle gives, by the player's rating class.
class TableBattleResult {
public:
    void Init(const TableFile& file);
    void Destroy();

    // A roll of the reward of rating class `nClass` (TableReward::GachaReward); empty (with a log
    // line) when the class has no row.
    std::vector<TableRewardInfo> GachaBattleResultReward(int32_t nClass, const TableManager& tables,
                                                         RandomSource& random) const;
    std::string Summary() const;

private:
    std::unordered_map<int32_t, TableReward> m_dicBattleResult;
};
