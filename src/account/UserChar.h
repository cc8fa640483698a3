#pragma once

#include "account/UserCollectionItem.h"
#include "battle/Stat.h"
#include "tables/TableCharInfo.h"

// One character of the user's collection, with its stats at its level.
class UserChar : public UserCollectionItem {
public:
    UserChar(const TableCharInfo& info, int32_t nLevel, int64_t nQuantity);

    const TableCharInfo& m_cTableCharInfo;
    // The character's stats at its stored level, without the collection bonus.
    Stat m_cStat;

private:
    void OnLevelSet() override;
};
