/*
 * Draws one buff from the tables and from its own copy of the buff's data. Reset stores the copy,
 * picks picture and colour, and ends by writing the turn count. RefreshTurnBuff rewrites only that
 * number from the copy, so a changed count has to come in through Reset first.
 */
#include "battle_ui/IconBuff.h"

#include <string>

#include "frame/AtlasManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {

constexpr Color kBuffColor{35.0f / 255.0f, 120.0f / 255.0f, 216.0f / 255.0f, 1.0f};
constexpr Color kActionColor{207.0f / 255.0f, 7.0f / 255.0f, 15.0f / 255.0f, 1.0f};
// The showcase's attack-up buff of card 20001 at grade 1.
constexpr int32_t kShowcaseSkillID = 200011;

}  // namespace

void IconBuff::Awake() {
    GameObject* root = gameObject();
    m_imgIcon = FindChecked<Image>(root, "Icon/Image");
    m_imgColor = FindChecked<Image>(root, "Background/Color");
    m_textTurn = FindChecked<Text>(root, "TurnText");
}

void IconBuff::Reset(const BuffInfo& info) {
    m_cBuffInfo = info;
    const TableManager& tables = TableManager::Instance();
    // A skill ID is the card ID with the grade as its last digit: 200011 / 10 gives card 20001.
    const TableCardInfo* card = tables.GetCard(info.m_nSkillID / 10);
    const TableSkillInfo* skill = tables.GetSkillInfo(info.m_nSkillID, info.m_eSkillType);
    std::string icon;
    // The skill row's own icon wins and the card's icon is the fallback. With neither, the sprite
    // is asked for with an empty name.
    if (skill != nullptr && skill->m_strBuffIcon) {
        icon = *skill->m_strBuffIcon;
    } else if (card != nullptr) {
        icon = card->m_strIcon;
    }
    if (m_imgIcon != nullptr) {
        m_imgIcon->sprite = AtlasManager::Instance().GetSprite(ATLAS_TYPE::Ingame, icon);
    }
    if (m_imgColor != nullptr && card != nullptr) {
        // For a card of another type the image keeps the colour it already had.
        if (card->m_eCardType == CARD_TYPE::BUFF) {
            m_imgColor->color = kBuffColor;
        } else if (card->m_eCardType == CARD_TYPE::ACTION) {
            m_imgColor->color = kActionColor;
        }
    }
    RefreshTurnBuff();
}

void IconBuff::RefreshTurnBuff() {
    if (m_textTurn != nullptr) {
        m_textTurn->text = std::to_string(static_cast<int32_t>(m_cBuffInfo.m_nTurn));
    }
}

void IconBuff::Showcase() {
    Reset(BuffInfo(TableManager::Instance(), nullptr, kShowcaseSkillID, SKILL_TYPE::BUFF_ATTACK_UP, 20.0f));
}
