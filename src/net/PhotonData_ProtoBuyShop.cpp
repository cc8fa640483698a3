/*
 * Packs the slot index, unchanged, into the message the base is built from.
 */
#include "net/PhotonData_ProtoBuyShop.h"

namespace {

ProtoBuyShop Make(int32_t nIndex) {
    ProtoBuyShop m;
    m.set_nindex(nIndex);
    return m;
}

}  // namespace

PhotonData_ProtoBuyShop::PhotonData_ProtoBuyShop(int32_t nIndex) : PhotonData(Make(nIndex)) {}
