/*
 * Packs the bonus, unchanged, into the message the base class is built from.
 */
#include "net/PhotonData_ProtoDamageUp.h"

namespace {

ProtoDamageUp Make(float fDamage) {
    ProtoDamageUp m;
    m.set_fdamage(fDamage);
    return m;
}

}  // namespace

PhotonData_ProtoDamageUp::PhotonData_ProtoDamageUp(float fDamage) : PhotonData(Make(fDamage)) {}
