#pragma once

#include <cstdint>

#include "net/PhotonData.h"

// This client's battle clock in seconds; also its heartbeat.
class PhotonData_ProtoBattleTime : public PhotonData {
public:
    explicit PhotonData_ProtoBattleTime(float fTime);
};
