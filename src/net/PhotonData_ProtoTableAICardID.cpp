/*
 * Packs the row's ID into the message that the base class is then constructed from.
 */
#include "net/PhotonData_ProtoTableAICardID.h"

namespace {

ProtoTableAICardID Make(int32_t nAICardID) {
    ProtoTableAICardID m;
    m.set_naicardid(nAICardID);
    return m;
}

}  // namespace

PhotonData_ProtoTableAICardID::PhotonData_ProtoTableAICardID(int32_t nAICardID)
    : PhotonData(Make(nAICardID)) {}
