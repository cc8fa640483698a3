#include "frame/AtlasManager.h"

void AtlasManager::Init() {}

const Sprite* AtlasManager::GetSprite(ATLAS_TYPE, const std::string&) const {
    return nullptr;
}
