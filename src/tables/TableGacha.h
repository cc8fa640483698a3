#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/EnumComparer.h"
#include "frame/GameEnums.h"
#include "tables/OrderedMap.h"

class RandomSource;

// The pools of ids, one per rarity from COMMON to LEGEND, from which random pieces are drawn.
class TableGacha {
public:
    using Pools = OrderedMap<RARITY_TYPE, std::vector<int32_t>, RARITY_TYPE_Comparer, RARITY_TYPE_Comparer>;

    // `name` names the pools in log lines ("m_dicCardGacha").
    explicit TableGacha(std::string name) : m_strName(std::move(name)) {}

    // One pool per rarity of the ids of `records` (walked in table order), leaving out `excludedID`
    // when one is given.
    template <class Records>
    void Build(const Records& records, std::optional<int32_t> excludedID) {
        for (int32_t r = ToInt(RARITY_TYPE::COMMON); r <= ToInt(RARITY_TYPE::LEGEND); ++r) {
            std::vector<int32_t>& pool = m_dicPool.GetOrInsert(static_cast<RARITY_TYPE>(r));
            for (const auto& [id, info] : records) {
                if (id != excludedID && ToInt(info.m_eRarity) == r) {
                    pool.push_back(id);
                }
            }
        }
    }

    // A uniform draw from `random` over the whole pool of `rarity`; m_nID_NONE when it has no pool
    // or is empty.
    int32_t Draw(RARITY_TYPE rarity, RandomSource& random) const;
    const Pools& GetPools() const { return m_dicPool; }
    // "pools COMMON n RARE n EPIC n LEGEND n".
    std::string Summary() const;
    void Clear() { m_dicPool.clear(); }

private:
    std::string m_strName;
    Pools m_dicPool;
};
