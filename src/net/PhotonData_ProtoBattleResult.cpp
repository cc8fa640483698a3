/*
 * Puts both UIDs into a protobuf message first, since the base class is constructed from the
 * finished message.
 */
#include "net/PhotonData_ProtoBattleResult.h"

namespace {

ProtoBattleResult Make(int32_t nWinUID, int32_t nLoseUID) {
    ProtoBattleResult m;
    m.set_nwinuid(nWinUID);
    m.set_nloseuid(nLoseUID);
    return m;
}

}  // namespace

PhotonData_ProtoBattleResult::PhotonData_ProtoBattleResult(int32_t nWinUID, int32_t nLoseUID)
    : PhotonData(Make(nWinUID, nLoseUID)) {}
