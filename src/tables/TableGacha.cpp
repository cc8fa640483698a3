/*
 * Picks a random id from one rarity's pool and reports the pool sizes, reading what Build has
 * filled in.
 */
#include "tables/TableGacha.h"

#include "frame/GameDefine.h"
#include "platform/engine/Log.h"
#include "platform/engine/RandomSource.h"

int32_t TableGacha::Draw(RARITY_TYPE rarity, RandomSource& random) const {
    // Build makes a pool for each rarity from COMMON to LEGEND even when no record matches, so a
    // missing pool means Build has not run, Clear came after it, or the rarity is outside that
    // range.
    const std::vector<int32_t>* pool = m_dicPool.Find(rarity);
    if (!pool) {
        Log::Error(m_strName + " Null Key: " + EnumName(rarity));
        return GameDefine::m_nID_NONE;
    }
    if (pool->empty()) {
        Log::Error(m_strName + " Empty: " + EnumName(rarity));
        return GameDefine::m_nID_NONE;
    }
    // Every id of the pool can be drawn, the last one included.
    return (*pool)[static_cast<size_t>(random.Range(0, static_cast<int32_t>(pool->size())))];
}

std::string TableGacha::Summary() const {
    std::string line = "pools";
    for (const auto& [rarity, pool] : m_dicPool) {
        line += " " + EnumName(rarity) + " " + std::to_string(pool.size());
    }
    return line;
}
