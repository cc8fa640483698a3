#pragma once

#include <cstdint>
#include <vector>

#include "net/PhotonData.h"

// The rolled outcome of one card use, one entry per skill of the card.
class PhotonData_ProtoApplyCard : public PhotonData {
public:
    PhotonData_ProtoApplyCard(int32_t nUID, int32_t nSkillValue, int32_t nPacketIndex,
                              const std::vector<ProtoClassApplyCardInfo>& listApplyInfo);
};
