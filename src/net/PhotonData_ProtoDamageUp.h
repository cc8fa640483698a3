#pragma once

#include <cstdint>

#include "net/PhotonData.h"

// The total damage bonus in percent.
class PhotonData_ProtoDamageUp : public PhotonData {
public:
    explicit PhotonData_ProtoDamageUp(float fDamage);
};
