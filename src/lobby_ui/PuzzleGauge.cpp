/*
 * Turns a collection item's level and pieces into a count text, a progress bar, a level number and
 * a level-up marker. Find must run first, since Show skips a part whose pointer is null. Show and
 * CanLevelUP both take the needed pieces from NextStep, so the marker and the check agree.
 */
#include "lobby_ui/PuzzleGauge.h"

#include "account/UserCollectionItem.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
template <class T>
T* Part(GameObject* root, const std::string& path, bool bOptional) {
    return bOptional ? FindOptional<T>(root, path) : FindChecked<T>(root, path);
}
}  // namespace

void PuzzleGauge::Find(GameObject* root, const std::string& count, const std::string& bar,
                       const std::string& level, const std::string& marker, bool bOptional) {
    m_textCount = Part<Text>(root, count, bOptional);
    m_imgBar = Part<Image>(root, bar, bOptional);
    m_textLevel = Part<Text>(root, level, bOptional);
    m_goLevelUP = bOptional ? root->Find(marker) : FindChecked(root, marker);
}

const TableLevelUPInfo* PuzzleGauge::NextStep(const UserCollectionItem& item, RARITY_TYPE eRarity) {
    // The top level has no row to ask the table for; asking would log a missing row.
    if (item.m_nDisplayLevel() >= GameDefine::m_nCardMaxLevel) {
        return nullptr;
    }
    // The cap is tested on the display level, but the row is asked for by m_nLevel; keep the two
    // apart.
    return TableManager::Instance().GetLevelUPInfo(eRarity, item.m_nLevel);
}

bool PuzzleGauge::CanLevelUP(const UserCollectionItem& item, RARITY_TYPE eRarity) {
    const TableLevelUPInfo* info = NextStep(item, eRarity);
    return info != nullptr && item.m_nQuantity >= info->m_nQuantity;
}

void PuzzleGauge::Show(const UserCollectionItem& item, RARITY_TYPE eRarity) const {
    const TableLevelUPInfo* info = NextStep(item, eRarity);
    // A missing row below the cap counts as the top too, so the text ends in "/-" and the marker
    // stays hidden.
    const bool top = info == nullptr;
    const int64_t held = item.m_nQuantity;
    const int64_t needed = top ? 0 : info->m_nQuantity;
    const bool enough = !top && held >= needed;
    if (m_textCount != nullptr) {
        m_textCount->text =
            top ? UtilityClass::StrFormat("{0}/-", held) : UtilityClass::StrFormat("{0}/{1}", held, needed);
    }
    if (m_imgBar != nullptr) {
        // Not owned wins over enough pieces: the bar stays grey while the marker can still show.
        if (!item.IsOwned()) {
            m_imgBar->color = GameDefine::m_colorCardQuantityGrey;
        } else {
            m_imgBar->color =
                enough ? GameDefine::m_colorCardQuantityPurple : GameDefine::m_colorCardQuantityBlue;
        }
        float fill = 0.0f;
        if (!top) {
            // 5 of 20 pieces fill 0.25 of the bar. A need of 0 gives a full bar instead of a
            // division by zero, and the top level leaves it empty.
            fill = needed > 0 ? static_cast<float>(static_cast<double>(held) / static_cast<double>(needed))
                              : 1.0f;
        }
        m_imgBar->SetFillAmount(fill);
    }
    if (m_textLevel != nullptr) {
        m_textLevel->text = UtilityClass::StrFormat("{0}", item.m_nDisplayLevel());
    }
    if (m_goLevelUP != nullptr) {
        m_goLevelUP->SetActive(enough);
    }
}
