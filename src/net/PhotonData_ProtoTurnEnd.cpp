/*
 * Copies the UID, the packet index and the buff results, in the order given, into one message for
 * the base class; with no buffs its list stays empty.
 */
#include "net/PhotonData_ProtoTurnEnd.h"

namespace {

ProtoTurnEnd Make(int32_t nUID, int32_t nPacketIndex, const std::vector<ProtoClassTurnEndBuff>& listBuff) {
    ProtoTurnEnd m;
    m.set_nuid(nUID);
    m.set_npacketindex(nPacketIndex);
    for (const ProtoClassTurnEndBuff& buff : listBuff) {
        *m.add_listbuff() = buff;
    }
    return m;
}

}  // namespace

PhotonData_ProtoTurnEnd::PhotonData_ProtoTurnEnd(int32_t nUID, int32_t nPacketIndex,
                                                 const std::vector<ProtoClassTurnEndBuff>& listBuff)
    : PhotonData(Make(nUID, nPacketIndex, listBuff)) {}
