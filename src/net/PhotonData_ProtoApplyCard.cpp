/*
 * Builds the message that joins a card use to its skill results, then constructs the PhotonData
 * base from the finished protobuf message.
 */
#include "net/PhotonData_ProtoApplyCard.h"

namespace {

ProtoApplyCard Make(int32_t nUID, int32_t nSkillValue, int32_t nPacketIndex,
                    const std::vector<ProtoClassApplyCardInfo>& listApplyInfo) {
    ProtoApplyCard m;
    // mutable_cusecard returns the use message nested inside m, so the three setters below fill m
    // itself and not a copy.
    ProtoUseCard* use = m.mutable_cusecard();
    use->set_nuid(nUID);
    use->set_nskillvalue(nSkillValue);
    use->set_npacketindex(nPacketIndex);
    for (const ProtoClassApplyCardInfo& info : listApplyInfo) {
        *m.add_listapplyinfo() = info;
    }
    return m;
}

}  // namespace

PhotonData_ProtoApplyCard::PhotonData_ProtoApplyCard(
    int32_t nUID, int32_t nSkillValue, int32_t nPacketIndex,
    const std::vector<ProtoClassApplyCardInfo>& listApplyInfo)
    : PhotonData(Make(nUID, nSkillValue, nPacketIndex, listApplyInfo)) {}
