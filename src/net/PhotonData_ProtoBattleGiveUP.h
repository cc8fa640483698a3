#pragma once

#include "net/PhotonData.h"

// This client's player gives up.
class PhotonData_ProtoBattleGiveUP : public PhotonData {
public:
    PhotonData_ProtoBattleGiveUP();
};
