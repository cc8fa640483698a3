/*
 * Packs the SP value, unchanged, into the message for the base class.
 */
#include "net/PhotonData_ProtoSPUp.h"

namespace {

ProtoSPUp Make(int32_t nSP) {
    ProtoSPUp m;
    m.set_nsp(nSP);
    return m;
}

}  // namespace

PhotonData_ProtoSPUp::PhotonData_ProtoSPUp(int32_t nSP) : PhotonData(Make(nSP)) {}
