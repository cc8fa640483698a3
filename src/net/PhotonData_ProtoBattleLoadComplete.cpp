/*
 * Hands the base an empty message, whose arrival is the whole signal.
 */
#include "net/PhotonData_ProtoBattleLoadComplete.h"

PhotonData_ProtoBattleLoadComplete::PhotonData_ProtoBattleLoadComplete()
    : PhotonData(ProtoBattleLoadComplete()) {}
