#pragma once

#include <cstdint>
#include <vector>

#include "net/PhotonDataType.h"

// One outgoing battle message: its code and serialized bytes.
struct PhotonDataInfo {
    PhotonDataType m_eType = PhotonDataType::NONE;
    std::vector<uint8_t> m_arrData;
};
