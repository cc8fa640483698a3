#pragma once

#include <cstdint>

#include "frame/EnumInfo.h"

// The one-byte code of each battle message: the room event's code. Each member is named after the
// message it codes, so a sender finds the code from the message type's name.
enum class PhotonDataType : uint8_t {
    NONE = 0,
    ProtoBattleUser = 1,
    ProtoTableAICardID = 2,
    ProtoBattleLoadComplete = 3,
    ProtoBattleGiveUP = 4,
    ProtoBattleResult = 5,
    ProtoResetShop = 6,
    ProtoBuyShop = 7,
    ProtoUseCard = 8,
    ProtoApplyCard = 9,
    ProtoTurnEnd = 10,
    ProtoEmotion = 11,
    ProtoSPUp = 12,
    ProtoDamageUp = 13,
    ProtoBattleTime = 14,
};
template <>
struct EnumInfo<PhotonDataType> {
    static constexpr EnumMember<PhotonDataType> members[] = {
        {PhotonDataType::NONE, "NONE"},
        {PhotonDataType::ProtoBattleUser, "ProtoBattleUser"},
        {PhotonDataType::ProtoTableAICardID, "ProtoTableAICardID"},
        {PhotonDataType::ProtoBattleLoadComplete, "ProtoBattleLoadComplete"},
        {PhotonDataType::ProtoBattleGiveUP, "ProtoBattleGiveUP"},
        {PhotonDataType::ProtoBattleResult, "ProtoBattleResult"},
        {PhotonDataType::ProtoResetShop, "ProtoResetShop"},
        {PhotonDataType::ProtoBuyShop, "ProtoBuyShop"},
        {PhotonDataType::ProtoUseCard, "ProtoUseCard"},
        {PhotonDataType::ProtoApplyCard, "ProtoApplyCard"},
        {PhotonDataType::ProtoTurnEnd, "ProtoTurnEnd"},
        {PhotonDataType::ProtoEmotion, "ProtoEmotion"},
        {PhotonDataType::ProtoSPUp, "ProtoSPUp"},
        {PhotonDataType::ProtoDamageUp, "ProtoDamageUp"},
        {PhotonDataType::ProtoBattleTime, "ProtoBattleTime"},
    };
};
