/*
 * Fills one card slot from the local player's data and drives its animation. Awake finds the parts
 * by path, Reset ties the slot to its row and index, and SetCardItem draws the card at the place
 * it is given. Picture and animation are set separately: SetCardItem plays no state, and
 * PlayCardAni leaves the drawn card alone. Parts that were not found are null and are checked
 * before use.
 */
#include "battle_ui/Battle_Card.h"

#include "battle/BattleManager.h"
#include "battle/Player.h"
#include "battle_ui/AnimatorPlayed.h"
#include "frame/AtlasManager.h"
#include "frame/GameDefine.h"
#include "frame/SoundManager.h"
#include "frame/UtilityClass.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {

const std::string& StateName(CARD_ANI_STATE eState) {
    // Handed out by reference for states without an animation, so it has to outlive the call.
    static const std::string none;
    switch (eState) {
        case CARD_ANI_STATE::IDLE:
            return GameDefine::m_strCard_Idle;
        case CARD_ANI_STATE::SHOP_ON:
            return GameDefine::m_strCard_ShopON;
        case CARD_ANI_STATE::INVEN_ON:
            return GameDefine::m_strCard_InvenON;
        case CARD_ANI_STATE::OFF:
            return GameDefine::m_strCard_Off;
        case CARD_ANI_STATE::USE:
            return GameDefine::m_strCard_Use;
        default:
            return none;
    }
}

}  // namespace

void Battle_Card::Awake() {
    GameObject* root = gameObject();
    m_cAnimator = root->GetComponent<Animator>();
    m_imgBackground = FindChecked<Image>(root, "ImgBackground");
    m_imgEdge = FindChecked<Image>(root, "ImgBackground/Edge/1");
    m_textName = FindChecked<Text>(root, "ImgBackground/TextSkillName");
    m_imgIcon = FindChecked<Image>(root, "ImgBackground/Icon");
    m_goDimmed = FindChecked(root, "ImgBackground/Dimmed");
    m_goCardGrade = FindChecked(root, "ImgBackground/CardGrade");
    for (int i = 0; i < kGradeStars; ++i) {
        // Stars are numbered from 1 in the template and from 0 in the array.
        m_arrGradeStar[static_cast<size_t>(i)] =
            FindChecked(root, UtilityClass::StrFormat("ImgBackground/CardGrade/Star{0}", i + 1));
    }
    m_goCost = FindChecked(root, "ImgBackground/Cost");
    m_textCost = FindChecked<Text>(root, "ImgBackground/Cost/TextCost");
    if (auto* button = root->GetComponent<Button>()) {
        button->onClick.AddListener([this] { OnClick(); });
    }
}

void Battle_Card::Reset(UIBattle* screen, int32_t nIndex, BATTLE_CARD_UI_TYPE eType) {
    m_cUIBattle = screen;
    m_nIndex = nIndex;
    m_eUIType = eType;
    if (m_goDimmed != nullptr) {
        m_goDimmed->SetActive(false);
    }
    // Each row hides the part it does not use; SetCardItem later turns on the cost for the shop
    // and the grade for the inventory.
    if (eType == BATTLE_CARD_UI_TYPE::INVEN && m_goCost != nullptr) {
        m_goCost->SetActive(false);
    }
    if (eType == BATTLE_CARD_UI_TYPE::SHOP && m_goCardGrade != nullptr) {
        m_goCardGrade->SetActive(false);
    }
    PlayCardAni(CARD_ANI_STATE::OFF);
}

void Battle_Card::SetCardItem(BATTLE_CARD_UI_TYPE eType, int32_t nIndex) {
    Player& player = BattleManager::Instance().GetPlayer();
    const BattleCardInfo* card = player.GetBattleCardInfo(eType, nIndex);
    // Nothing has been touched yet, so the old picture stays. A slot that empties has to be hidden
    // through its animation state, as UIBattle::EndReJoin does with OFF.
    if (card == nullptr || card->IsEmpty()) {
        return;
    }
    const TableCardInfo* info = TableManager::Instance().GetCard(card->m_nCardID);
    if (info == nullptr) {
        return;
    }
    if (m_textName != nullptr) {
        m_textName->text = TableManager::Instance().GetText(info->m_nID);
    }
    if (m_imgBackground != nullptr) {
        m_imgBackground->sprite = AtlasManager::Instance().GetSpriteCardType(info->m_eCardType);
    }
    if (m_imgEdge != nullptr) {
        m_imgEdge->sprite = AtlasManager::Instance().GetSpriteRarity(info->m_eRarity);
    }
    if (m_imgIcon != nullptr) {
        m_imgIcon->sprite = AtlasManager::Instance().GetSprite(ATLAS_TYPE::Ingame, info->m_strIcon);
    }
    if (eType == BATTLE_CARD_UI_TYPE::SHOP) {
        if (m_goCost != nullptr) {
            m_goCost->SetActive(true);
        }
        if (m_textCost != nullptr) {
            m_textCost->text = std::to_string(GameDefine::m_nBuyShopSP);
        }
        if (m_goDimmed != nullptr) {
            // Worked out only when the card is drawn, so a change of SP reaches the dimming at the
            // next SetCardItem. With no SP left the card is dimmed whatever CheckBuyShop answers.
            m_goDimmed->SetActive(player.GetSP() <= 0 || !player.CheckBuyShop(nIndex));
        }
        return;
    }
    if (m_goCardGrade != nullptr) {
        m_goCardGrade->SetActive(true);
    }
    for (int i = 0; i < kGradeStars; ++i) {
        if (GameObject* star = m_arrGradeStar[static_cast<size_t>(i)]) {
            // Grade 2 lights the stars at 0 and 1; grade 0 lights none.
            star->SetActive(i < card->m_nGrade);
        }
    }
}

void Battle_Card::PlayCardAni(CARD_ANI_STATE eState) {
    // Stored even when no animation can be played, so GetCardAniState reports the last state asked
    // for.
    m_eCardAniState = eState;
    const std::string& name = StateName(eState);
    if (m_cAnimator != nullptr && !name.empty()) {
        m_cAnimator->Play(name);
    }
}

void Battle_Card::Update() {
    // Only the two ON states move on by themselves. OFF and USE stay until another call changes
    // them. A missing animator counts as played, so such a slot goes to IDLE at its next update.
    if ((m_eCardAniState == CARD_ANI_STATE::SHOP_ON &&
         AnimatorPlayed(m_cAnimator, GameDefine::m_strCard_ShopON)) ||
        (m_eCardAniState == CARD_ANI_STATE::INVEN_ON &&
         AnimatorPlayed(m_cAnimator, GameDefine::m_strCard_InvenON))) {
        PlayCardAni(CARD_ANI_STATE::IDLE);
    }
}

void Battle_Card::OnClick() {
    SoundManager::Instance().Play(SOUND_TYPE::UI_BUTTON_OK);
    // Passes on the row and index stored by Reset; before the first Reset they are NONE and -1.
    BattleManager::Instance().GetPlayer().OnClickCardItem(m_eUIType, m_nIndex);
}

bool Battle_Card::IsDimmed() const {
    return m_goDimmed != nullptr && m_goDimmed->activeSelf();
}

int32_t Battle_Card::GetShownGrade() const {
    int32_t grade = 0;
    // Counts the lit stars, so the answer is what was last drawn and not the card's present data.
    for (GameObject* star : m_arrGradeStar) {
        grade += star != nullptr && star->activeSelf() ? 1 : 0;
    }
    return grade;
}
