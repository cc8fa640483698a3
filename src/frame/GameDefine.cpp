#include "frame/GameDefine.h"

#include "platform/anim/StateHash.h"

int32_t GameDefine::FullPathHash(const std::string& stateName) {
    return StateHash("Base Layer." + stateName);
}
