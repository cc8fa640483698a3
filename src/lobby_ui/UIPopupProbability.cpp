/*
 * Shows a fixed title and one block of drop rate text, both looked up by id in Reset through the
 * pointers that Awake has found.
 */
#include "lobby_ui/UIPopupProbability.h"

#include "lobby_ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextTitle = 142;
constexpr int kTextDropRates = 143;
}  // namespace

void UIPopupProbability::Awake() {
    m_textDesc = FindChecked<Text>(gameObject(), "Text");
    // The title is optional in the layout, unlike the text and the close button; Reset leaves it
    // out when it is absent.
    m_textTitle = FindOptional<Text>(gameObject(), "TitleBg/TextTitle");
    if (auto* esc = FindChecked<Button>(gameObject(), "Esc")) {
        esc->onClick.AddListener([this] { OnClickEsc(); });
    }
}

void UIPopupProbability::Reset() {
    if (m_textTitle != nullptr) {
        m_textTitle->text = TableManager::Instance().GetText(kTextTitle);
    }
    if (m_textDesc != nullptr) {
        m_textDesc->text = TableManager::Instance().GetText(kTextDropRates);
    }
}

void UIPopupProbability::Showcase() {
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::Probability, this);
    Reset();
}
