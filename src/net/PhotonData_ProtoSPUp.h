#pragma once

#include <cstdint>

#include "net/PhotonData.h"

// The new SP income per turn.
class PhotonData_ProtoSPUp : public PhotonData {
public:
    explicit PhotonData_ProtoSPUp(int32_t nSP);
};
