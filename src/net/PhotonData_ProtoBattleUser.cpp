/*
 * Passes an already filled fighter message straight on to the base class.
 */
#include "net/PhotonData_ProtoBattleUser.h"

PhotonData_ProtoBattleUser::PhotonData_ProtoBattleUser(const ProtoBattleUser& cBattleUser)
    : PhotonData(cBattleUser) {}
