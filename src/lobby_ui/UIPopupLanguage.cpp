/*
 * Lists the languages and marks the one in use. Awake ties each button to its language, and Reset
 * writes the names and sets the marks from OptionManager. Choosing another language asks first;
 * only Yes stores it and restarts the game.
 */
#include "lobby_ui/UIPopupLanguage.h"

#include "frame/GameManager.h"
#include "frame/ObjectManager.h"
#include "frame/OptionManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/ButtonWire.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextTitle = 42;
constexpr int kTextAskChange = 68;

// Buttons are counted from 0 and the language values from 1: index 0 gives the language with value
// 1, which is also the number in the button's name.
LANGUAGE_TYPE LanguageOfButton(size_t index) {
    return static_cast<LANGUAGE_TYPE>(static_cast<int32_t>(index) + 1);
}
}  // namespace

void UIPopupLanguage::Awake() {
    GameObject* root = gameObject();
    m_textTitle = FindChecked<Text>(root, "TextTitle");
    for (size_t i = 0; i < m_listTextLanguage.size(); ++i) {
        const std::string button = UtilityClass::StrFormat("Scroll View/Viewport/Content/Btn{0}", i + 1);
        m_listTextLanguage[i] = FindChecked<Text>(root, button + "/Text");
        m_listGoCurrent[i] = FindChecked(root, button + "/Check");
        // Captured by value, because the press comes long after the loop has ended.
        const LANGUAGE_TYPE language = LanguageOfButton(i);
        WireButton(root, button, [this, language] { OnClickLanguage(language); });
    }
    WireButton(root, "Esc", [this] { OnClickEsc(); });
}

void UIPopupLanguage::Reset() {
    if (m_textTitle != nullptr) {
        m_textTitle->text = TableManager::Instance().GetText(kTextTitle);
    }
    const LANGUAGE_TYPE current = OptionManager::Instance().GetLanguage();
    for (size_t i = 0; i < m_listTextLanguage.size(); ++i) {
        if (m_listTextLanguage[i] != nullptr) {
            m_listTextLanguage[i]->text = OptionManager::GetLanguageText(LanguageOfButton(i));
        }
        if (m_listGoCurrent[i] != nullptr) {
            // Sets every mark, on or off, so a mark from an earlier Reset does not remain.
            m_listGoCurrent[i]->SetActive(LanguageOfButton(i) == current);
        }
    }
}

void UIPopupLanguage::OnClickLanguage(LANGUAGE_TYPE language) {
    // The language in use needs no restart.
    if (language == OptionManager::Instance().GetLanguage()) {
        OnClickEsc();
        return;
    }
    // The action captures only the language, not this popup, so it does not depend on the popup
    // still being open. The language is stored before the restart so that the new start finds it.
    UIManager::Instance().ShowPopupYesNo(TableManager::Instance().GetText(kTextAskChange), [language] {
        OptionManager::Instance().SetLanguage(language);
        GameManager::Instance().ReStart(RESTART_TYPE::NONE, false);
    });
}

void UIPopupLanguage::Showcase() {
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::Language, this);
    Reset();
}
