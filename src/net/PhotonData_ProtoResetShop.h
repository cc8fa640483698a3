#pragma once

#include <vector>

#include "battle/BattleCardInfo.h"
#include "net/PhotonData.h"

// The fighter's new shop: each slot's card, in slot order.
class PhotonData_ProtoResetShop : public PhotonData {
public:
    explicit PhotonData_ProtoResetShop(const std::vector<BattleCardInfo>& listShop);
};
