/*
 * Shows one card's details and lets the player preview its grades, level it up or put it to use.
 * Reset stores the card and Fill redraws the popup from it, so opening, refreshing and changing
 * the grade share one path. A level-up is checked locally, sent to the host and shown only after
 * the host accepts it. That answer arrives later, so its handler works from the card's id and a
 * reference to the card page, not from this popup.
 */
#include "lobby_ui/UIPopupCardInfo.h"

#include <algorithm>
#include <string>

#include "account/DBManager.h"
#include "account/UserCard.h"
#include "account/UserManager.h"
#include "frame/AtlasManager.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/CardGrade.h"
#include "lobby_ui/CardSkillInfo.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/PuzzleGauge.h"
#include "lobby_ui/Slot_Card.h"
#include "lobby_ui/UILobbyCard.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIParts.h"
#include "lobby_ui/UIPopupLevelUP.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"
#include "tables/TableRewardInfo.h"
#include "tables/TableSkillInfo.h"

namespace {
constexpr int kTextUse = 24;
constexpr int kTextNotEnoughGold = 50;
constexpr int kTextNotEnoughPieces = 82;
constexpr int kTextMaxLevel = 84;
constexpr int kTextTitle = 86;
constexpr int kTextGrade = 133;
// A card's description is the text after its name.
constexpr int kDescTextOffset = 10;
// The badges of the collection bonus each card type adds to.
constexpr const char* kBonusIconSpeed = "Spe";
// The kBonusIcon names are sprite names in the Ingame atlas, so they must match it exactly.
constexpr const char* kBonusIconDefense = "Def";
constexpr const char* kBonusIconHP = "HP";

std::string GetText(int id) {
    return TableManager::Instance().GetText(id);
}

}  // namespace

void UIPopupCardInfo::Awake() {
    GameObject* root = gameObject();
    m_cParts.Find(root);
    m_cSlotCard = FindChecked<Slot_Card>(root, "Slot_Card");
    m_textGradeUP = FindChecked<Text>(root, "CardInfo/BtnGradeUP/Text");
    m_cCardGrade = FindChecked<CardGrade>(root, "CardInfo/BtnGradeUP/CardGrade");
    m_imgBonus = FindChecked<Image>(root, "BottomInfo/Bonus/imgBonus");
    m_textUse = FindChecked<Text>(root, "BottomInfo/BtnUse/TextUse");

    // Pairs each button's path with its handler, so a new button needs only a new entry here.
    const std::pair<const char*, void (UIPopupCardInfo::*)()> buttons[] = {
        {"CardInfo/BtnGradeUP", &UIPopupCardInfo::OnClickGradeUP},
        {"BottomInfo/BtnUpgrade", &UIPopupCardInfo::OnClickUpgrade},
        {"BottomInfo/BtnUse", &UIPopupCardInfo::OnClickUse},
        {"Esc", &UIPopupCardInfo::OnClickEsc}};
    for (const auto& [path, action] : buttons) {
        if (auto* button = FindChecked<Button>(root, path)) {
            // Copied by name: clang before 16 cannot capture a structured binding itself.
            button->onClick.AddListener([this, action = action] { (this->*action)(); });
        }
    }
}

void UIPopupCardInfo::Reset(UserCard* card, bool opening) {
    // Also covers RefreshCardInfo being called before a card was set: the popup is left as it is.
    if (card == nullptr) {
        return;
    }
    // The pointer is kept for later refreshes and clicks, so the card must outlive its time in
    // this popup.
    m_cUserCardShown = card;
    // Opening starts at grade 1, while a refresh keeps the grade the player is looking at.
    if (opening) {
        m_nGrade = 1;
        if (m_cCardGrade != nullptr) {
            m_cCardGrade->ChangeGrade(m_nGrade);
        }
    }
    Fill();
}

void UIPopupCardInfo::RefreshCardInfo() {
    Reset(m_cUserCardShown, false);
}

void UIPopupCardInfo::Fill() {
    // Dereferenced without a test; Reset and OnClickGradeUP make sure a card is set before
    // calling.
    const UserCard& card = *m_cUserCardShown;
    const TableCardInfo& info = card.m_cTableCardInfo;
    if (m_cSlotCard != nullptr) {
        m_cSlotCard->Reset(m_cUserCardShown);
        m_cSlotCard->ShowName(false);
    }
    // The card's id doubles as its name's text id: a card with id 500 has its name at text 500 and
    // its description at 510.
    m_cParts.SetHeader(GetText(kTextTitle), GetText(info.m_nID + kDescTextOffset), GetText(info.m_nID),
                       UtilityClass::GetStringRarity(info.m_eRarity),
                       UtilityClass::GetStringCardType(info.m_eCardType));
    UIParts::SetText(m_textGradeUP, GetText(kTextGrade));
    FillSkills(card);
    // A card the player does not own still shows its skills, but the level-up part is replaced and
    // FillBottom is skipped.
    if (!card.IsOwned()) {
        m_cParts.ShowGetDesc();
        return;
    }
    FillBottom(card);
}

void UIPopupCardInfo::FillSkills(const UserCard& card) {
    const std::vector<CardSkillInfo*>& rows = m_cParts.GetRows();
    // The rows are reset before the early return below, so a card without skills does not keep the
    // previous card's lines.
    for (CardSkillInfo* row : rows) {
        row->Reset();
    }
    const TableManager& tables = TableManager::Instance();
    const int32_t id = card.m_cTableCardInfo.m_nID;
    const std::vector<TableSkillInfo>* skills = tables.GetSkillList(id, m_nGrade);
    if (skills == nullptr || skills->empty()) {
        return;
    }
    // The table keeps every card within the six rows; a card past them shows the first six.
    size_t row = 0;
    // Hands out rows in order and null once they run out. A skill with a text, a first-grade
    // chance of 70 and 2 turns takes three rows, and the target row makes four.
    auto next = [&]() -> CardSkillInfo* { return row < rows.size() ? rows[row++] : nullptr; };
    // Skill ids are the card id followed by the grade digit: card 500 at grade 1 is 5001.
    const int32_t gradeOneID = id * 10 + 1;
    for (const TableSkillInfo& skill : *skills) {
        if (skill.m_eTextType != SKILL_TEXT_TYPE::NONE) {
            if (CardSkillInfo* r = next()) {
                r->SetSkillValue(skill, card.m_nLevel, card.m_nDisplayLevel());
            }
        }
        // The chance row stands at every grade when the first grade's chance is below 100.
        const TableSkillInfo* gradeOne = tables.GetSkillInfo(gradeOneID, skill.m_eSkillType);
        // If the chance is 70 at grade 1 and 100 at grade 3, grade 3 keeps the row, so the rows
        // below do not jump as the player changes grade. The row is filled from the shown grade's
        // skill.
        if (gradeOne != nullptr && gradeOne->m_nRate < 100) {
            if (CardSkillInfo* r = next()) {
                r->SetSkillRate(skill);
            }
        }
        if (skill.m_nTurn > 0) {
            if (CardSkillInfo* r = next()) {
                r->SetSkillTurn(skill);
            }
        }
    }
    // One target row closes the list, taken from the first skill alone; it is the one dropped when
    // the rows are already full.
    if (CardSkillInfo* r = next()) {
        r->SetSkillTarget(skills->front());
    }
}

void UIPopupCardInfo::FillBottom(const UserCard& card) {
    const TableCardInfo& info = card.m_cTableCardInfo;
    const bool maxLevel = card.m_nDisplayLevel() == GameDefine::m_nCardMaxLevel;
    const TableLevelUPInfo* step = PuzzleGauge::NextStep(card, info.m_eRarity);
    // Speed is the default for card types other than BUFF and ACTION. Value and icon are set
    // together so that the number matches its badge.
    float gain = GameDefine::m_fStatCollectionSpeed;
    const char* icon = kBonusIconSpeed;
    if (info.m_eCardType == CARD_TYPE::BUFF) {
        gain = GameDefine::m_fStatCollectionDefense;
        icon = kBonusIconDefense;
    } else if (info.m_eCardType == CARD_TYPE::ACTION) {
        gain = GameDefine::m_fStatCollectionHP;
        icon = kBonusIconHP;
    }
    m_cParts.ShowLevelUp(UtilityClass::ToString(gain), step, card.m_nQuantity, maxLevel);
    if (m_imgBonus != nullptr) {
        m_imgBonus->sprite = AtlasManager::Instance().GetSprite(ATLAS_TYPE::Ingame, icon);
    }
    UIParts::SetText(m_textUse, GetText(kTextUse));
}

void UIPopupCardInfo::OnClickGradeUP() {
    // Steps 1 to 2, 2 to 3 and 3 back to 1, so the grade stays within 1 to 3.
    m_nGrade = m_nGrade % 3 + 1;
    if (m_cCardGrade != nullptr) {
        m_cCardGrade->ChangeGrade(m_nGrade);
    }
    if (m_cUserCardShown != nullptr) {
        Fill();
    }
}

void UIPopupCardInfo::OnClickUpgrade() {
    UserCard* card = m_cUserCardShown;
    if (card == nullptr || !card->IsOwned()) {
        return;
    }
    UIManager& ui = UIManager::Instance();
    UserManager& user = UserManager::Instance();
    const TableCardInfo& info = card->m_cTableCardInfo;
    // Tested before the table lookup, so a card at the top level gets a message and not the
    // missing-step error. This test uses the display level, while the lookup uses the stored
    // level.
    if (card->m_nDisplayLevel() == GameDefine::m_nCardMaxLevel) {
        ui.ShowPopupOK(GetText(kTextMaxLevel), nullptr);
        return;
    }
    const TableLevelUPInfo* step = TableManager::Instance().GetLevelUPInfo(info.m_eRarity, card->m_nLevel);
    if (step == nullptr) {
        Log::Error(UtilityClass::StrFormat("UIPopupCardInfo: no level-up step for card {0} at level {1}",
                                           info.m_nID, card->m_nLevel.Get()));
        return;
    }
    // Having exactly the needed pieces is enough. Pieces are tested before gold, so a player short
    // of both is told about the pieces.
    if (card->m_nQuantity < step->m_nQuantity) {
        ui.ShowPopupOK(GetText(kTextNotEnoughPieces), nullptr);
        return;
    }
    // A negative price counts as 0, so it never blocks the level-up.
    if (user.GetUserData().m_nGold < std::max<int64_t>(0, step->m_nPrice)) {
        ui.ShowPopupOK(GetText(kTextNotEnoughGold), nullptr);
        return;
    }
    // The host pays the level with the pieces and the gold in one write.
    const int32_t id = info.m_nID;
    // Copied to a local so the handler can capture it without capturing this popup, which may be
    // closed by the time the host answers.
    ObjectRef<UILobbyCard> page = m_cLobbyCard;
    DBManager::Instance().LevelUpCard(id).Then([id, page](const CloudOperation& levelled) {
        // Refused, the level-up is not shown as made; the restart popup is on its way.
        if (!levelled.ok()) {
            return;
        }
        UserManager& user = UserManager::Instance();
        user.GetUserStatCollection().Reset();
        // Looked up again by id, because the pointer held at the click may no longer be valid; the
        // level read below is the one after the level-up.
        UserCard* card = user.GetUserCardID(id);
        if (card == nullptr) {
            return;
        }
        if (auto* popup = ObjectManager::Instance().LoadUI<UIPopupLevelUP>(GameDefine::m_strPathUIPopup)) {
            UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::LevelUP, popup);
            TableRewardInfo reward;
            reward.m_eRewardType = REWARD_TYPE::CARD_PUZZLE_ID;
            reward.m_nValue = id;
            // The reward's range carries the new level here instead of an amount: at display level
            // 5 both ends are 5.
            reward.m_nMin = reward.m_nMax = card->m_nDisplayLevel();
            popup->Reset(reward);
        }
        // Runs even if the level-up popup could not be loaded, so an open card page still shows
        // the new level.
        if (UILobbyCard* cards = page.get()) {
            cards->RefreshCardInfo();
        }
    });
}

void UIPopupCardInfo::OnClickUse() {
    // The popup closes before the page takes over. Its slot is still passed on afterwards, so
    // closing must leave the slot and its card intact.
    OnClickEsc();
    if (UILobbyCard* page = m_cLobbyCard.get()) {
        page->OnClickSlotCardUse(m_cSlotCard);
    }
}

// The sample player's card that has the pieces and gold for its next level.
void UIPopupCardInfo::Showcase() {
    // Signing in comes first, since the card is looked up in the signed-in player's state.
    LobbySample::SignIn();
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::CardInfo, this);
    Reset(UserManager::Instance().GetUserCardID(LobbySample::kLevelUpCardID), true);
}
