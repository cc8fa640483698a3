#pragma once

#include "frame/MonoSingletonT.h"

// The realtime connection. Start-up and restart entry points.
class PhotonManager : public MonoSingletonT<PhotonManager> {
public:
    void Init();
    void Reset();
};
