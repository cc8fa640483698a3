#pragma once

#include <string>

#include "frame/GameEnums.h"
#include "frame/SingletonT.h"

class Sprite;

// The four sprite atlases. Until the atlases are loaded, look-ups find no sprite.
class AtlasManager : public SingletonT<AtlasManager> {
public:
    void Init();
    const Sprite* GetSprite(ATLAS_TYPE atlas, const std::string& name) const;

private:
    friend class SingletonT<AtlasManager>;
    AtlasManager() = default;
};
