/*
 * Reduces the shop slots to their card IDs and sends nothing else of a slot; an empty shop gives
 * an empty list.
 */
#include "net/PhotonData_ProtoResetShop.h"

namespace {

ProtoResetShop Make(const std::vector<BattleCardInfo>& listShop) {
    ProtoResetShop m;
    for (const BattleCardInfo& slot : listShop) {
        m.add_listcardid(slot.m_nCardID);
    }
    return m;
}

}  // namespace

PhotonData_ProtoResetShop::PhotonData_ProtoResetShop(const std::vector<BattleCardInfo>& listShop)
    : PhotonData(Make(listShop)) {}
