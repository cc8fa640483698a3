#pragma once

#include "net/PhotonData.h"

// This client has loaded the battle.
class PhotonData_ProtoBattleLoadComplete : public PhotonData {
public:
    PhotonData_ProtoBattleLoadComplete();
};
