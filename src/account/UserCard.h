#pragma once

#include "account/UserCollectionItem.h"
#include "tables/TableCardInfo.h"

// One card of the user's collection.
class UserCard : public UserCollectionItem {
public:
    UserCard(const TableCardInfo& info, int32_t nLevel, int64_t nQuantity);

    const TableCardInfo& m_cTableCardInfo;
};
