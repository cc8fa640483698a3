/*
 * Hands the base a message with no content: its type says it all.
 */
#include "net/PhotonData_ProtoBattleGiveUP.h"

PhotonData_ProtoBattleGiveUP::PhotonData_ProtoBattleGiveUP() : PhotonData(ProtoBattleGiveUP()) {}
