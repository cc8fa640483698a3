#include "lobby_ui/Slot_Goods.h"

#include "frame/AtlasManager.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIParts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"
#include "tables/TableRewardInfo.h"

namespace {
constexpr int kTextCrystal = 36;
constexpr int kTextGold = 37;

}  // namespace

void Slot_Goods::Awake() {
    Bind();
}

// Also from every display: a goods picture may be filled before it was first shown.
void Slot_Goods::Bind() {
    if (m_bBound) {
        return;
    }
    m_bBound = true;
    GameObject* root = gameObject();
    m_textName = FindOptional<Text>(root, "Image/TextName");
    m_imgCardType = FindOptional<Image>(root, "Image/CardType");
    m_imgEdge = FindOptional<Image>(root, "Image/Edge");
    m_imgIcon = FindOptional<Image>(root, "Image/Icon");
    m_imgBottom = FindOptional<Image>(root, "Image/bgBottom");
    m_goCount =
        root->Find("Image/Puzzle") != nullptr ? root->Find("Image/Puzzle") : root->Find("Image/Count");
    m_goPrice = root->Find("Image/Price");
    m_imgDimmed = FindOptional<Image>(root, "Image/Dimmed");
    m_imgNoti = FindOptional<Image>(root, "Image/ImgNoti");
}

void Slot_Goods::ResetBase() {
    Bind();
    UIParts::Show(m_goCount, false);
    UIParts::Show(m_goPrice, true);
    UIParts::Show(m_imgDimmed, false);
    UIParts::Show(m_imgNoti, false);
}

void Slot_Goods::ShowReward(const TableRewardInfo& info) {
    const TableManager& tables = TableManager::Instance();
    const AtlasManager& atlas = AtlasManager::Instance();
    std::string name;
    const Sprite* icon = nullptr;
    switch (info.m_eRewardType) {
        case REWARD_TYPE::CHAR_PUZZLE_ID:
            if (const TableCharInfo* ch = tables.GetChar(info.m_nValue)) {
                name = tables.GetText(ch->m_nID);
                icon = atlas.GetSprite(ATLAS_TYPE::Lobby, ch->m_strIcon);
                if (m_imgEdge != nullptr) {
                    m_imgEdge->sprite = UtilityClass::GetSpriteRarity(ch->m_eRarity);
                }
            }
            break;
        case REWARD_TYPE::CARD_PUZZLE_ID:
            if (const TableCardInfo* card = tables.GetCard(info.m_nValue)) {
                name = tables.GetText(card->m_nID);
                icon = atlas.GetSprite(ATLAS_TYPE::Ingame, card->m_strIcon);
                if (m_imgEdge != nullptr) {
                    m_imgEdge->sprite = UtilityClass::GetSpriteRarity(card->m_eRarity);
                }
                if (m_imgCardType != nullptr) {
                    m_imgCardType->sprite = UtilityClass::GetSpriteCardTypeMini(card->m_eCardType);
                }
            }
            break;
        case REWARD_TYPE::GOLD:
            name = tables.GetText(kTextGold);
            icon = atlas.GetSprite(ATLAS_TYPE::Lobby, GameDefine::m_strIconGoldMini);
            break;
        case REWARD_TYPE::CRYSTAL:
            name = tables.GetText(kTextCrystal);
            icon = atlas.GetSprite(ATLAS_TYPE::Lobby, GameDefine::m_strIconCrystalMini);
            break;
        default:
            Log::Error(UtilityClass::StrFormat("Slot_Goods: no picture for the reward type {0}",
                                               info.m_eRewardType));
            return;
    }
    if (m_textName != nullptr) {
        m_textName->text = name;
    }
    if (m_imgIcon != nullptr) {
        m_imgIcon->sprite = icon;
    }
}

void Slot_Goods::ResetLevelUP(const TableRewardInfo& info) {
    ResetBase();
    ShowReward(info);
    UIParts::Show(m_goPrice, false);
    UIParts::Show(m_imgBottom, false);
    UIParts::Show(m_textName, false);
}
