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
// A missing table row counts as the top level: nothing more can be paid for.
bool AtTop(const UserCollectionItem& item, const TableLevelUPInfo* info) {
    return item.m_nDisplayLevel() >= GameDefine::m_nCardMaxLevel || info == nullptr;
}
}  // namespace

void PuzzleGauge::Find(GameObject* root, const std::string& count, const std::string& bar,
                       const std::string& level, const std::string& marker) {
    m_textCount = FindChecked<Text>(root, count);
    m_imgBar = FindChecked<Image>(root, bar);
    m_textLevel = FindChecked<Text>(root, level);
    m_goLevelUP = FindChecked(root, marker);
}

bool PuzzleGauge::CanLevelUP(const UserCollectionItem& item, RARITY_TYPE eRarity) {
    const TableLevelUPInfo* info = TableManager::Instance().GetLevelUPInfo(eRarity, item.m_nLevel);
    return !AtTop(item, info) && item.m_nQuantity >= info->m_nQuantity;
}

void PuzzleGauge::Show(const UserCollectionItem& item, RARITY_TYPE eRarity) const {
    const TableLevelUPInfo* info = TableManager::Instance().GetLevelUPInfo(eRarity, item.m_nLevel);
    const bool top = AtTop(item, info);
    const int64_t held = item.m_nQuantity;
    const int64_t needed = top ? 0 : info->m_nQuantity;
    const bool enough = !top && held >= needed;
    if (m_textCount != nullptr) {
        m_textCount->text =
            top ? UtilityClass::StrFormat("{0}/-", held) : UtilityClass::StrFormat("{0}/{1}", held, needed);
    }
    if (m_imgBar != nullptr) {
        if (!item.IsOwned()) {
            m_imgBar->color = GameDefine::m_colorCardQuantityGrey;
        } else {
            m_imgBar->color =
                enough ? GameDefine::m_colorCardQuantityPurple : GameDefine::m_colorCardQuantityBlue;
        }
        float fill = 0.0f;
        if (!top) {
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
