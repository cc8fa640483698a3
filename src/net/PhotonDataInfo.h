#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "net/PhotonDataType.h"

// One battle message in either direction: its code and serialized bytes, and for received ones
// the sender and, once parsed, a held card use.
struct PhotonDataInfo {
    int32_t m_nSenderUID = -1;
    PhotonDataType m_eType = PhotonDataType::NONE;
    std::vector<uint8_t> m_arrData;
    // Kept so a card use held over several frames is parsed and taken from the inventory once.
    std::optional<ProtoUseCard> m_cProtoUseCard;
};
