/*
 * Keeps level and quantity within their rules: both run on a set, repair through Store, which
 * skips the rules, and trade pieces for a first level.
 */
#include "account/UserCollectionItem.h"

#include <algorithm>

#include "frame/GameDefine.h"
#include "platform/engine/Log.h"

namespace {
// Pieces that unlock an item that is not owned.
constexpr int64_t kUnlockPieces = 10;
}  // namespace

UserCollectionItem::UserCollectionItem(int32_t nID, RARITY_TYPE eRarity, const char* levelWarning)
    : m_nID(nID), m_nRarity(std::max(0, ToInt(eRarity))), m_strLevelWarning(levelWarning) {
    m_nLevel.SetRule([this] { LevelRule(); });
    m_nQuantity.SetRule([this] { QuantityRule(); });
}

int32_t UserCollectionItem::m_nDisplayLevel() const {
    return std::max(1, m_nLevel.Get()) + 2 * m_nRarity;
}

void UserCollectionItem::LevelRule() {
    if (m_nLevel < 0) {
        Log::Warning("nLevel < 0");
        m_nLevel.Store(0);
    } else if (m_nDisplayLevel() > GameDefine::m_nCardMaxLevel) {
        Log::Warning(m_strLevelWarning);
        // Takes the rarity share off again: at rarity 2 the stored level is the limit minus 4,
        // which displays as the limit.
        m_nLevel.Store(GameDefine::m_nCardMaxLevel - 2 * m_nRarity);
    }
    OnLevelSet();
}

void UserCollectionItem::QuantityRule() {
    if (m_nQuantity < 0) {
        Log::Warning("nQuantity < 0");
        m_nQuantity.Store(0);
    }
    if (m_nLevel == 0 && m_nQuantity >= kUnlockPieces) {
        // A plain set, so LevelRule and OnLevelSet run. Example: level 0 with 12 pieces becomes
        // level 1 with 2.
        m_nLevel = 1;
        m_nQuantity.Store(m_nQuantity - kUnlockPieces);
    }
}
