/*
 * Fills the views that the card and character popups share. Find looks everything up under the
 * popup's root and has to run before the other methods. SetHeader writes the upper part, while the
 * rows are handed out through GetRows for the popup to fill. ShowGetDesc and ShowLevelUp are
 * alternatives for the lower part: each shows its own panel and hides the other's, so they can be
 * called in turn on the same popup.
 */
#include "lobby_ui/UIPopupInfoParts.h"

#include "account/UserManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/CardSkillInfo.h"
#include "lobby_ui/UIParts.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "tables/TableLevelUPInfo.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextRarity = 20;
constexpr int kTextType = 21;
constexpr int kTextBonus = 22;
constexpr int kTextUpgrade = 23;
constexpr int kTextGetDesc = 111;

std::string GetText(int id) {
    return TableManager::Instance().GetText(id);
}
}  // namespace

void UIPopupInfoParts::Find(GameObject* root) {
    m_textTitle = FindChecked<Text>(root, "TextTitle");
    m_textDesc = FindChecked<Text>(root, "TextDesc");
    m_textName = FindChecked<Text>(root, "CardInfo/TextCardName");
    m_textRarity1 = FindChecked<Text>(root, "CardInfo/Rarity/TextRarity1");
    m_textRarity2 = FindChecked<Text>(root, "CardInfo/Rarity/TextRarity2");
    m_textType1 = FindChecked<Text>(root, "CardInfo/Type/TextType1");
    m_textType2 = FindChecked<Text>(root, "CardInfo/Type/TextType2");
    // A second Find starts afresh instead of adding the rows again.
    m_listCardSkillInfo.clear();
    for (size_t i = 1; i <= kSkillRows; ++i) {
        // Rows are named from 1 but stored from 0. One that is not found is left out and the later
        // ones move up: without SkillInfo3, SkillInfo4 is at index 2.
        if (auto* row = FindChecked<CardSkillInfo>(root, "SkillInfo/SkillInfo" + std::to_string(i))) {
            m_listCardSkillInfo.push_back(row);
        }
    }
    m_goBottomInfo = FindChecked(root, "BottomInfo");
    m_textBonusTitle = FindChecked<Text>(root, "BottomInfo/Bonus/TextUpgrade");
    m_textBonus = FindChecked<Text>(root, "BottomInfo/Bonus/TextBonus");
    m_textUpgrade = FindChecked<Text>(root, "BottomInfo/BtnUpgrade/TextUpgrade");
    m_textGold = FindChecked<Text>(root, "BottomInfo/BtnUpgrade/TextGold");
    m_goUpgradeDimmed = FindChecked(root, "BottomInfo/BtnUpgrade/Dimmed");
    m_textGetDesc = FindChecked<Text>(root, "GetDesc/Bg/Text");
    m_goGetDesc = FindChecked(root, "GetDesc");
    // The developers' panel of a template never shows in play.
    UIParts::Show(root->Find("Debug"), false);
}

void UIPopupInfoParts::SetHeader(const std::string& title, const std::string& desc, const std::string& name,
                                 const std::string& rarity, const std::string& type) {
    UIParts::SetText(m_textTitle, title);
    UIParts::SetText(m_textDesc, desc);
    UIParts::SetText(m_textName, name);
    UIParts::SetText(m_textRarity1, GetText(kTextRarity));
    UIParts::SetText(m_textRarity2, rarity);
    UIParts::SetText(m_textType1, GetText(kTextType));
    UIParts::SetText(m_textType2, type);
}

void UIPopupInfoParts::ShowGetDesc() {
    UIParts::Show(m_goBottomInfo, false);
    UIParts::Show(m_goGetDesc, true);
    UIParts::SetText(m_textGetDesc, GetText(kTextGetDesc));
}

void UIPopupInfoParts::ShowLevelUp(const std::string& bonus, const TableLevelUPInfo* step, int64_t pieces,
                                   bool maxLevel) {
    UIParts::Show(m_goBottomInfo, true);
    UIParts::Show(m_goGetDesc, false);
    UIParts::SetText(m_textBonusTitle, GetText(kTextBonus));
    UIParts::SetText(m_textBonus, maxLevel ? std::string("-") : bonus);
    UIParts::SetText(m_textUpgrade, GetText(kTextUpgrade));
    // A price of 0 counts as a price and shows "0"; only a missing step or a negative price shows
    // "-".
    const bool priced = step != nullptr && step->m_nPrice >= 0;
    UIParts::SetText(m_textGold, priced ? UtilityClass::ToString(step->m_nPrice) : std::string("-"));
    const int64_t gold = UserManager::Instance().GetUserData().m_nGold;
    // These conditions mirror the refusals in UIPopupCharInfo::LevelUpRoutine and should change
    // together with them. The null test must stand before the reads of step. With a step of 10
    // pieces and 500 gold, a player with 10 pieces and 499 gold sees the button dimmed, and with
    // 500 gold does not.
    UIParts::Show(m_goUpgradeDimmed,
                  maxLevel || step == nullptr || pieces < step->m_nQuantity || gold < step->m_nPrice);
}
