#pragma once

#include <cstdint>

#include "net/PhotonData.h"

// The battle's outcome as this client saw it; both UIDs -1 for a draw.
class PhotonData_ProtoBattleResult : public PhotonData {
public:
    PhotonData_ProtoBattleResult(int32_t nWinUID, int32_t nLoseUID);
};
