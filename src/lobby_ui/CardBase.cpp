#include "lobby_ui/CardBase.h"

#include "account/UserCard.h"
#include "account/UserManager.h"
#include "frame/AtlasManager.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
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
    m_textPuzzleCount = FindOptional<Text>(root, "Puzzle/Count/Num");
    m_imgPuzzleBar = FindOptional<Image>(root, "Puzzle/CountBar/Bar");
    m_textLevel = FindOptional<Text>(root, "Puzzle/Level/Num");
    m_goLevelUP = root->Find("Puzzle/LevelUP");
}

void CardBase::Reset(UserCard* card) {
    Init();
    if (card == nullptr) {
        return;
    }
    m_cUserCard = card;
    const TableCardInfo& info = card->m_cTableCardInfo;
    const TableManager& tables = TableManager::Instance();
    if (m_imgCardType != nullptr) {
        m_imgCardType->sprite = m_bMiniIcon ? UtilityClass::GetSpriteCardTypeMini(info.m_eCardType)
                                            : UtilityClass::GetSpriteCardType(info.m_eCardType);
    }
    if (m_imgEdge != nullptr) {
        m_imgEdge->sprite = UtilityClass::GetSpriteRarity(info.m_eRarity);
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
        m_textName->text = tables.GetText(info.m_nID);
    }

    // The top level has no next step to ask for. A missing step below it is a table fault
    // (logged by the table); the card then never shows the marker.
    const bool maxLevel = card->m_nDisplayLevel() == GameDefine::m_nCardMaxLevel;
    const TableLevelUPInfo* step = maxLevel ? nullptr : tables.GetLevelUPInfo(info.m_eRarity, card->m_nLevel);
    const int64_t needed = step != nullptr ? step->m_nQuantity : 0;
    const int64_t held = card->m_nQuantity;
    const bool enough = step != nullptr && held >= needed;
    if (m_textPuzzleCount != nullptr) {
        m_textPuzzleCount->text = maxLevel ? UtilityClass::StrFormat("{0}/-", held)
                                           : UtilityClass::StrFormat("{0}/{1}", held, needed);
    }
    if (m_imgPuzzleBar != nullptr) {
        m_imgPuzzleBar->color = !card->IsOwned()      ? GameDefine::m_colorCardQuantityGrey
                                : enough && !maxLevel ? GameDefine::m_colorCardQuantityPurple
                                                      : GameDefine::m_colorCardQuantityBlue;
        m_imgPuzzleBar->SetFillAmount(
            maxLevel || needed <= 0 ? 0.0f : static_cast<float>(held) / static_cast<float>(needed));
    }
    if (m_textLevel != nullptr) {
        m_textLevel->text = UtilityClass::ToString(card->m_nDisplayLevel());
    }
    if (m_goLevelUP != nullptr) {
        m_goLevelUP->SetActive(enough && !maxLevel);
    }
}

void CardBase::Showcase() {
    if (m_cUserCard == nullptr) {
        LobbySample::SignIn();
        Reset(UserManager::Instance().GetUserCardID(ShowcaseCardID()));
    }
}

int32_t CardBase::ShowcaseCardID() const {
    return LobbySample::kLevelUpCardID;
}
