/*
 * Packs the emoticon's index, unchanged, into the message the base is built from.
 */
#include "net/PhotonData_ProtoEmotion.h"

namespace {

ProtoEmotion Make(int32_t nIndex) {
    ProtoEmotion m;
    m.set_nindex(nIndex);
    return m;
}

}  // namespace

PhotonData_ProtoEmotion::PhotonData_ProtoEmotion(int32_t nIndex) : PhotonData(Make(nIndex)) {}
