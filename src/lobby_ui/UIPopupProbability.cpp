/*
 * Shows a title and one block of text with the drop rates and, under them, the battle box's
 * crystal chance. Awake finds the texts and wires the close button, so it has to run before Reset,
 * which writes them.
 */
#include "lobby_ui/UIPopupProbability.h"

#include "economy/EconomyRules.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextTitle = 142;
constexpr int kTextDropRates = 143;
constexpr int kTextBattleBoxCrystals = 144;
}  // namespace

void UIPopupProbability::Awake() {
    m_textDesc = FindChecked<Text>(gameObject(), "Text");
    // Looked up as optional, so a layout may leave the title out; Reset then skips it.
    m_textTitle = FindOptional<Text>(gameObject(), "TitleBg/TextTitle");
    if (auto* esc = FindChecked<Button>(gameObject(), "Esc")) {
        esc->onClick.AddListener([this] { OnClickEsc(); });
    }
}

void UIPopupProbability::Reset() {
    if (m_textTitle != nullptr) {
        m_textTitle->text = TableManager::Instance().GetText(kTextTitle);
    }
    // Both table texts go into one widget with a blank line between them; the chance is the format
    // argument {0} of the second.
    if (m_textDesc != nullptr) {
        const TableManager& tables = TableManager::Instance();
        // The battle box's crystal chance is the result screen's own, so the note follows the rule.
        m_textDesc->text =
            tables.GetText(kTextDropRates) + "\n\n" +
            UtilityClass::StrFormat(tables.GetText(kTextBattleBoxCrystals), EconomyRules::kCrystalChance);
    }
}

void UIPopupProbability::Showcase() {
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::Probability, this);
    Reset();
}
