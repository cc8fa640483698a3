/*
 * Packs the given clock value into the message the base is built from.
 */
#include "net/PhotonData_ProtoBattleTime.h"

namespace {

ProtoBattleTime Make(float fTime) {
    ProtoBattleTime m;
    m.set_ftime(fTime);
    return m;
}

}  // namespace

PhotonData_ProtoBattleTime::PhotonData_ProtoBattleTime(float fTime) : PhotonData(Make(fTime)) {}
