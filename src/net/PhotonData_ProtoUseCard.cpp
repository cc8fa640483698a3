/*
 * Packs the three values of a card use, unchanged, into the flat message that the base class is
 * then constructed from.
 */
#include "net/PhotonData_ProtoUseCard.h"

namespace {

ProtoUseCard Make(int32_t nUID, int32_t nSkillValue, int32_t nPacketIndex) {
    ProtoUseCard m;
    m.set_nuid(nUID);
    m.set_nskillvalue(nSkillValue);
    m.set_npacketindex(nPacketIndex);
    return m;
}

}  // namespace

PhotonData_ProtoUseCard::PhotonData_ProtoUseCard(int32_t nUID, int32_t nSkillValue, int32_t nPacketIndex)
    : PhotonData(Make(nUID, nSkillValue, nPacketIndex)) {}
