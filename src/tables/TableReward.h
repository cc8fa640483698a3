#pragma once

#include <optional>
#include <vector>

#include "tables/TableRewardInfo.h"

class RandomSource;
class TableManager;
class TableRow;

// What a shop product or a battle gives: entries in the order of the row's "reward" value, rolled
// into concrete amounts by GachaReward.
class TableReward {
public:
    // Reads the row's "reward": a flat sequence of a type text and its integers per entry. A value
    // too short for its entries throws a TableError at the row.
    void ParseReward(const TableRow& row);
    // A new list rolled with `random`: the random group's piece first (if one is drawn), then the
    // other entries rolled in order, those of amount 0 left out. Pieces are drawn from the pools of
    // `tables`; a piece whose pool is empty is left out with a log line.
    std::vector<TableRewardInfo> GachaReward(const TableManager& tables, RandomSource& random) const;

    std::vector<TableRewardInfo> m_listRewardInfo;

private:
    static std::optional<TableRewardInfo> GachaRarityPiece(const TableRewardInfo& entry,
                                                           const TableManager& tables, RandomSource& random);
};
