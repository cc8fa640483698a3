#pragma once

#include <cstdint>

#include "net/PhotonData.h"

// The computer opponent's AI deck row, so every client rebuilds the same opponent.
class PhotonData_ProtoTableAICardID : public PhotonData {
public:
    explicit PhotonData_ProtoTableAICardID(int32_t nAICardID);
};
