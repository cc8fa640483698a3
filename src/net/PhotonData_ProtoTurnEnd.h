#pragma once

#include <cstdint>
#include <vector>

#include "net/PhotonData.h"

// The end of the fighter's turn with what its buffs did.
class PhotonData_ProtoTurnEnd : public PhotonData {
public:
    PhotonData_ProtoTurnEnd(int32_t nUID, int32_t nPacketIndex,
                            const std::vector<ProtoClassTurnEndBuff>& listBuff);
};
