#pragma once

#include <cstdint>

#include "net/PhotonData.h"

// The emoticon this client's player showed.
class PhotonData_ProtoEmotion : public PhotonData {
public:
    explicit PhotonData_ProtoEmotion(int32_t nIndex);
};
