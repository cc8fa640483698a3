#pragma once

#include <string>

#include "frame/GameEnums.h"

class GameObject;
class Image;
class Text;
class UserCollectionItem;
struct TableLevelUPInfo;

// The pieces of a collection item towards its next level: "held/needed" ("held/-" at the top
// level), a bar coloured grey (not owned), blue (short, or at the top) or purple (a level-up is
// possible), the display level and the level-up marker. Every part is optional.
class PuzzleGauge {
public:
    // Looks the parts up under `root`; a missing part is reported unless the parts are optional.
    void Find(GameObject* root, const std::string& count, const std::string& bar, const std::string& level,
              const std::string& marker, bool bOptional = false);
    void Show(const UserCollectionItem& item, RARITY_TYPE eRarity) const;

    // The step towards the next level; none at the top level, and none (logged by the table) when
    // a level below the top has no row, so that nothing more can be paid for.
    static const TableLevelUPInfo* NextStep(const UserCollectionItem& item, RARITY_TYPE eRarity);
    // Whether the item has the pieces for its next level and is below the top level.
    static bool CanLevelUP(const UserCollectionItem& item, RARITY_TYPE eRarity);

private:
    Text* m_textCount = nullptr;
    Image* m_imgBar = nullptr;
    Text* m_textLevel = nullptr;
    GameObject* m_goLevelUP = nullptr;
};
