#pragma once

#include <cstdint>

#include "account/UserProperty.h"
#include "frame/GameEnums.h"

// What a character and a card of the user's collection share: the level (0 = not owned) and the
// pieces held, with their rules. Ten pieces unlock an item that is not owned.
class UserCollectionItem {
public:
    // `levelWarning` is logged when a level above the display limit is set.
    UserCollectionItem(int32_t nID, RARITY_TYPE eRarity, const char* levelWarning);
    virtual ~UserCollectionItem() = default;
    UserCollectionItem(const UserCollectionItem&) = delete;
    UserCollectionItem& operator=(const UserCollectionItem&) = delete;

    // The level the player sees: max(1, level) + 2 × rarity; its limit is GameDefine::m_nCardMaxLevel.
    int32_t m_nDisplayLevel() const;
    int32_t GetID() const { return m_nID; }
    bool IsOwned() const { return m_nLevel > 0; }

    UserProperty<int32_t> m_nLevel;
    UserProperty<int64_t> m_nQuantity;

protected:
    // After every set of the level, with the stored (repaired) level.
    virtual void OnLevelSet() {}

private:
    void LevelRule();
    void QuantityRule();

    int32_t m_nID;
    int32_t m_nRarity;
    const char* m_strLevelWarning;
};
