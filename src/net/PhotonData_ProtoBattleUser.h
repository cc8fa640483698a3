#pragma once

#include "net/PhotonData.h"

// The fighter's identity and loadout, sent once per fighter at match completion.
class PhotonData_ProtoBattleUser : public PhotonData {
public:
    explicit PhotonData_ProtoBattleUser(const ProtoBattleUser& cBattleUser);
};
