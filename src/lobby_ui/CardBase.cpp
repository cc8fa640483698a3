/*
 * Finds the parts of a card view by path and fills them from a user's card. Reset runs Init
 * itself, so callers need no separate set-up call. Parts are looked up as optional and tested
 * before use, which lets one class serve layouts that lack some of them.
 */
#include "lobby_ui/CardBase.h"

#include "account/UserCard.h"
#include "account/UserManager.h"
#include "frame/AtlasManager.h"
#include "frame/GameDefine.h"
#include "lobby_ui/LobbySample.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextUse = 24;
constexpr int kTextInfo = 25;
}  // namespace

void CardBase::Init() {
    // A found icon marks the look-ups as done; a layout without "Image/Icon" repeats them on each
    // call.
    if (m_imgIcon != nullptr) {
        return;
    }
    GameObject* root = gameObject();
    m_imgCardType = FindOptional<Image>(root, "Image/CardType");
    m_imgEdge = FindOptional<Image>(root, "Image/Edge");
    m_imgIcon = FindOptional<Image>(root, "Image/Icon");
    m_textBtnInfo = FindOptional<Text>(root, "Image/BtnInfo/Image/Text");
    m_textHaveBtnInfo = FindOptional<Text>(root, "Image/Have/BtnInfo/Image/Text");
    m_textHaveBtnSelect = FindOptional<Text>(root, "Image/Have/BtnSelect/Image/Text");
    m_textName = FindOptional<Text>(root, "Image/Have/Name");
    m_goPuzzle = root->Find("Puzzle");
    m_cPuzzle.Find(root, "Puzzle/Count/Num", "Puzzle/CountBar/Bar", "Puzzle/Level/Num", "Puzzle/LevelUP",
                   true);
}

void CardBase::Reset(UserCard* card) {
    Init();
    // Without a card the view keeps the one it showed before.
    if (card == nullptr) {
        return;
    }
    // The card is kept by pointer, so it has to outlive its use here.
    m_cUserCard = card;
    const TableCardInfo& info = card->m_cTableCardInfo;
    const TableManager& tables = TableManager::Instance();
    if (m_imgCardType != nullptr) {
        m_imgCardType->sprite = m_bMiniIcon ? AtlasManager::Instance().GetSpriteCardTypeMini(info.m_eCardType)
                                            : AtlasManager::Instance().GetSpriteCardType(info.m_eCardType);
    }
    if (m_imgEdge != nullptr) {
        m_imgEdge->sprite = AtlasManager::Instance().GetSpriteRarity(info.m_eRarity);
    }
    if (m_imgIcon != nullptr) {
        m_imgIcon->sprite = AtlasManager::Instance().GetSprite(ATLAS_TYPE::Ingame, info.m_strIcon);
    }
    for (Text* label : {m_textBtnInfo, m_textHaveBtnInfo}) {
        if (label != nullptr) {
            label->text = tables.GetText(kTextInfo);
        }
    }
    if (m_textHaveBtnSelect != nullptr) {
        m_textHaveBtnSelect->text = tables.GetText(kTextUse);
    }
    if (m_textName != nullptr) {
        // The card's ID is also the ID of its name in the text table.
        m_textName->text = tables.GetText(info.m_nID);
    }

    m_cPuzzle.Show(*card, info.m_eRarity);
}

void CardBase::Showcase() {
    // A card that is already set stays; the sample is only for an empty view.
    if (m_cUserCard == nullptr) {
        // Signing in comes first, because the card is then looked up among the user's cards.
        LobbySample::SignIn();
        Reset(UserManager::Instance().GetUserCardID(ShowcaseCardID()));
    }
}

int32_t CardBase::ShowcaseCardID() const {
    return LobbySample::kLevelUpCardID;
}
