#pragma once

#include <cstdint>

#include "net/PhotonData.h"

// The shop slot the fighter bought.
class PhotonData_ProtoBuyShop : public PhotonData {
public:
    explicit PhotonData_ProtoBuyShop(int32_t nIndex);
};
