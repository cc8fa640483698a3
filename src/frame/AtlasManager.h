#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "frame/EnumComparer.h"
#include "frame/GameEnums.h"
#include "frame/SingletonT.h"

class Sprite;

// The four sprite atlases (Ingame, Lobby, Emoticon, Card). An atlas is a folder of SVG files under
// the assets folder; a sprite is named by its file name without ".svg". Every sprite handed out is
// kept in the atlas's cache, so one name always gives the same sprite.
class AtlasManager : public SingletonT<AtlasManager> {
public:
    // Reads the sprite names of every atlas folder and starts empty caches.
    void Init();
    // The sprite `name` of atlas `atlas`, or nullptr (logged) when the atlas has no such sprite.
    const Sprite* GetSprite(ATLAS_TYPE atlas, const std::string& name) const;

    // The pictures of a card's type and rarity.
    const Sprite* GetSpriteCardType(CARD_TYPE type) const;
    const Sprite* GetSpriteCardTypeMini(CARD_TYPE type) const;
    const Sprite* GetSpriteRarity(RARITY_TYPE type) const;

private:
    friend class SingletonT<AtlasManager>;
    AtlasManager() = default;

    // Sprite name -> resource path ("Atlas/UI/Ingame/Lobby/Cost_Coin") of one atlas folder.
    using SpriteAtlas = std::unordered_map<std::string, std::string>;

    static SpriteAtlas LoadAtlas(ATLAS_TYPE atlas);

    std::unordered_map<ATLAS_TYPE, SpriteAtlas, ATLAS_TYPE_Comparer, ATLAS_TYPE_Comparer> m_dicSpriteAtlas;
    // Grows on look-ups, which are logically const.
    mutable std::unordered_map<ATLAS_TYPE, std::vector<const Sprite*>, ATLAS_TYPE_Comparer,
                               ATLAS_TYPE_Comparer>
        m_dicSpriteCache;
};
