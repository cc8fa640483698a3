#pragma once

#include <cstdint>

#include "net/PhotonData.h"

// A card play or normal attack of the fighter nUID.
class PhotonData_ProtoUseCard : public PhotonData {
public:
    PhotonData_ProtoUseCard(int32_t nUID, int32_t nSkillValue, int32_t nPacketIndex);
};
