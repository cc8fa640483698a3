/*
 * Indexes the sprite files of each atlas folder by name and loads a sprite when it is first asked
 * for. Init has to run first, because GetSprite finds its paths in the index built there and
 * otherwise logs an error and returns nullptr. The three card look-ups only choose a name and an
 * atlas, then go through GetSprite, so they share its cache and its failure result.
 */
#include "frame/AtlasManager.h"

#include <filesystem>
#include <system_error>

#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Resources.h"

namespace {
// "{0}" receives the identifier of the ATLAS_TYPE member, so a folder must be spelled like its
// member: Card is read from "Atlas/UI/Ingame/Card".
const std::string kAtlasPath = "Atlas/UI/Ingame/{0}";
const std::string kSpriteExtension = ".svg";
}  // namespace

void AtlasManager::Init() {
    m_dicSpriteAtlas.clear();
    m_dicSpriteCache.clear();
    // Walks the numbers from Ingame to Card, so an atlas numbered outside that range would get no
    // index.
    for (int32_t type = ToInt(ATLAS_TYPE::Ingame); type <= ToInt(ATLAS_TYPE::Card); ++type) {
        auto atlas = static_cast<ATLAS_TYPE>(type);
        m_dicSpriteAtlas[atlas] = LoadAtlas(atlas);
        m_dicSpriteCache[atlas];
    }
}

AtlasManager::SpriteAtlas AtlasManager::LoadAtlas(ATLAS_TYPE atlas) {
    SpriteAtlas sprites;
    const std::string path = UtilityClass::StrFormat(kAtlasPath, atlas);
    const std::filesystem::path folder = Application::assetsPath() / path;
    // The error_code overloads report a missing or unreadable folder through `error` instead of
    // throwing.
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path& file = it->path();
        std::error_code kind;
        if (it->is_regular_file(kind) && file.extension() == kSpriteExtension) {
            const std::string name = file.stem().string();
            // The stored path has no extension and is relative to the assets folder, the form
            // handed to Resources::LoadSprite.
            sprites.emplace(name, path + "/" + name);
        }
    }
    // Names read before a failure are still returned, so an atlas can be partly filled.
    if (error) {
        Log::Error(UtilityClass::StrFormat("Atlas Error(Type: {0}, Path: {1}): {2}", atlas, folder.string(),
                                           error.message()));
    } else if (sprites.empty()) {
        Log::Error(
            UtilityClass::StrFormat("Atlas Error(Type: {0}, Path: {1}): no sprites", atlas, folder.string()));
    }
    return sprites;
}

const Sprite* AtlasManager::GetSprite(ATLAS_TYPE atlas, const std::string& name) const {
    std::vector<const Sprite*>& cache = m_dicSpriteCache[atlas];
    // Compares the sprite's own name, which has to equal its file name for a repeated request to
    // be answered here.
    for (const Sprite* sprite : cache) {
        if (sprite->name() == name) {
            return sprite;
        }
    }
    const Sprite* sprite = nullptr;
    if (auto found = m_dicSpriteAtlas.find(atlas); found != m_dicSpriteAtlas.end()) {
        if (auto entry = found->second.find(name); entry != found->second.end()) {
            sprite = Resources::LoadSprite(entry->second);
        }
    }
    // A failure is not cached, so each further request searches and logs again.
    if (sprite == nullptr) {
        Log::Error(UtilityClass::StrFormat("Sprite Error(Type: {0}, Name: {1})", atlas, name));
        return nullptr;
    }
    cache.push_back(sprite);
    return sprite;
}

const Sprite* AtlasManager::GetSpriteCardType(CARD_TYPE type) const {
    // Any type other than BUFF and ACTION gets the stat picture.
    const std::string& name = type == CARD_TYPE::BUFF     ? GameDefine::m_strCardTypeBuff
                              : type == CARD_TYPE::ACTION ? GameDefine::m_strCardTypeAction
                                                          : GameDefine::m_strCardTypeStat;
    return GetSprite(ATLAS_TYPE::Ingame, name);
}

const Sprite* AtlasManager::GetSpriteCardTypeMini(CARD_TYPE type) const {
    // Same choice as above, but the small pictures are in the Card atlas, not in Ingame.
    const std::string& name = type == CARD_TYPE::BUFF     ? GameDefine::m_strCardTypeBuffMini
                              : type == CARD_TYPE::ACTION ? GameDefine::m_strCardTypeActionMini
                                                          : GameDefine::m_strCardTypeStatMini;
    return GetSprite(ATLAS_TYPE::Card, name);
}

const Sprite* AtlasManager::GetSpriteRarity(RARITY_TYPE type) const {
    // COMMON has no test of its own; it shares the last branch with any unlisted value.
    const std::string& name = type == RARITY_TYPE::RARE     ? GameDefine::m_strCardRarityRare
                              : type == RARITY_TYPE::EPIC   ? GameDefine::m_strCardRarityEpic
                              : type == RARITY_TYPE::LEGEND ? GameDefine::m_strCardRarityLegend
                                                            : GameDefine::m_strCardRarityCommon;
    return GetSprite(ATLAS_TYPE::Card, name);
}
